"""Fixtures shared by the module's tests."""
import pytest


@pytest.fixture
def tmpdir_env(tmp_path, monkeypatch):
    """A fresh TMPDIR for the call under test, so that its temporaries can be seen and counted."""
    d = tmp_path / "tmp"
    d.mkdir()
    monkeypatch.setenv("TMPDIR", str(d))
    return d
