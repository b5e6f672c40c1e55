"""The PDF bytes of the examples and of a few generated documents stay what they were: work that means only to make
the engine faster or tidier must not move a byte.

When a change means to change output, regenerate the held digests with one command and commit them with that change:

    PYTHONPATH=build/cmake python3 scripts/output_digests.py --write
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                "scripts"))
import output_digests  # noqa: E402
import pytest  # noqa: E402


@pytest.fixture(scope="module")
def current():
    return output_digests.compute()


def test_output_bytes_are_as_held(current):
    expected = output_digests.held()
    current = dict(current)
    if "examples/demo_document" not in current:
        expected.pop("examples/demo_document", None)  # the C++ example is not built next to the module
    diff = output_digests.differences(current, expected)
    assert not diff, "output changed; if meant, run scripts/output_digests.py --write:\n" + "\n".join(diff)


def test_batch_output_does_not_depend_on_parallelism(current):
    forms = ["batch/sequential", "batch/parallel", "batch/parallel_to_file", "batch/parallel_to_file_with_page_data"]
    assert len({current[name] for name in forms}) == 1
