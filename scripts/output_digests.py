#!/usr/bin/env python3
"""SHA-256 of the PDF bytes of every example and of a few generated documents (invoice, long report, book, batches
of small invoices, sequential and parallel, to a buffer and to a file, the documents tagged output is checked with,
rendered untagged).

    PYTHONPATH=build/cmake python3 scripts/output_digests.py            # print name and digest per document
    PYTHONPATH=build/cmake python3 scripts/output_digests.py --check    # compare with the held digests
    PYTHONPATH=build/cmake python3 scripts/output_digests.py --write    # hold the current output as the digests

The held digests (tests/python/data/output_digests.json) are what tests/python/test_output_digests.py compares
with; rewrite them only with a change that means to change output.
"""
import hashlib
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_documents as docs  # noqa: E402

DIGESTS_PATH = os.path.join(docs.REPO, "tests", "python", "data", "output_digests.json")
BATCH_SIZE = 40


def _engine(**options):
    import _vellumdex

    return _vellumdex.PdfEngine(font_dirs=[docs.FONT_DIR], **options)


def _sha(data):
    return hashlib.sha256(data).hexdigest()


def _demo_document(tmp):
    """The C++ example built next to the module, when it is there."""
    import _vellumdex

    exe = os.path.join(os.path.dirname(os.path.abspath(_vellumdex.__file__)), "demo_document")
    if not os.access(exe, os.X_OK):
        return None
    out = os.path.join(tmp, "demo.pdf")
    subprocess.run([exe, out, docs.FONT_DIR, os.path.join(docs.REPO, "examples", "data", "badge.png")],
                   check=True, stdout=subprocess.DEVNULL)
    with open(out, "rb") as f:
        return f.read()


def compute():
    """{name: hex digest} of every document, in a fixed order."""
    out = {}
    for name, html, css in docs.examples():
        out[f"examples/{name}"] = _sha(_engine(document_title=name.capitalize()).render_pdf(html, css))
    engine = _engine()
    out["generated/invoice"] = _sha(engine.render_pdf(docs.invoice(), docs.DOC_CSS))
    out["generated/report"] = _sha(engine.render_pdf(docs.report(), docs.DOC_CSS))
    out["generated/book"] = _sha(engine.render_pdf(docs.book(), docs.DOC_CSS))
    # The documents tagged output is checked with, rendered untagged: tagging them must not move their bytes.
    for name, html, options in docs.tagged_documents():
        out[f"untagged/{name}"] = _sha(_engine(**options).render_pdf(html, docs.TAGGED_CSS))
    invoices = docs.batch_invoices(BATCH_SIZE)
    out["batch/sequential"] = _sha(engine.render_pdf_batch(invoices, docs.BATCH_CSS))
    out["batch/parallel"] = _sha(engine.render_pdf_batch_parallel(invoices, docs.BATCH_CSS))
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "batch.pdf")
        engine.render_pdf_batch_to_file_parallel(invoices, docs.BATCH_CSS, path)
        with open(path, "rb") as f:
            out["batch/parallel_to_file"] = _sha(f.read())
        engine.render_pdf_batch_to_file_parallel_with_page_data(invoices, docs.BATCH_CSS, path)
        with open(path, "rb") as f:
            out["batch/parallel_to_file_with_page_data"] = _sha(f.read())
        demo = _demo_document(tmp)
        if demo is not None:
            out["examples/demo_document"] = _sha(demo)
    return out


def held():
    with open(DIGESTS_PATH, encoding="utf-8") as f:
        return json.load(f)


def differences(current, expected):
    """Lines naming each document whose digest differs from the held one, or is missing on either side."""
    lines = []
    for name in sorted(set(current) | set(expected)):
        if current.get(name) != expected.get(name):
            lines.append(f"{name}: held {expected.get(name)}, now {current.get(name)}")
    return lines


def main(argv):
    current = compute()
    if "--write" in argv:
        os.makedirs(os.path.dirname(DIGESTS_PATH), exist_ok=True)
        with open(DIGESTS_PATH, "w", encoding="utf-8") as f:
            json.dump(current, f, indent=2, sort_keys=True)
            f.write("\n")
        print(f"wrote {len(current)} digests to {os.path.relpath(DIGESTS_PATH, docs.REPO)}")
        return 0
    if "--check" in argv:
        diff = differences(current, held())
        print("\n".join(diff) if diff else f"all {len(current)} digests as held")
        return 1 if diff else 0
    for name, digest in current.items():
        print(f"{digest}  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
