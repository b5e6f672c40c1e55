import _vellumdex


def test_module_imports():
    # The module's docstring tells a new user where to start; its classes carry their own text signatures.
    assert "PdfEngine" in _vellumdex.__doc__
