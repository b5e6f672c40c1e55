"""Fixtures shared by the module's tests."""
import pytest


@pytest.fixture
def tmpdir_env(tmp_path, monkeypatch):
    """A fresh TMPDIR for the call under test, so that its temporaries can be seen and counted."""
    d = tmp_path / "tmp"
    d.mkdir()
    monkeypatch.setenv("TMPDIR", str(d))
    return d


@pytest.fixture
def run_in_threads():
    """Calls `work` on `count` threads at once; returns the results, raising the first error any thread met."""
    import threading

    def run(work, count):
        results, errors = [], []

        def one():
            try:
                results.append(work())
            except Exception as e:  # pragma: no cover - reported below
                errors.append(e)

        threads = [threading.Thread(target=one) for _ in range(count)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        if errors:
            raise errors[0]
        return results

    return run
