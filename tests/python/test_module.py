import _vellumdex


def test_module_imports():
    # The module's docstring is empty; its classes carry their own text signatures.
    assert _vellumdex.__doc__ == ""
