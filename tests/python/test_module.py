import _vellumdex


def test_module_imports():
    assert _vellumdex.__doc__
