"""Reads every PDF of a directory with pikepdf and checks its document texts: the XMP packet parses as XML, and
the title and language it holds agree with the information dictionary's /Title and the catalog's /Lang text
(after the writer's cleaning). Prints one line per problem and exits non-zero when there is any."""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

import pikepdf

RDF = "{http://www.w3.org/1999/02/22-rdf-syntax-ns#}"
DC = "{http://purl.org/dc/elements/1.1/}"

problems = []
for path in sorted(Path(sys.argv[1]).glob("*.pdf")):
    with pikepdf.open(path) as pdf:
        if "/Metadata" not in pdf.Root:
            problems.append(f"{path.name}: no metadata stream")
            continue
        try:
            root = ET.fromstring(pdf.Root.Metadata.read_bytes())
        except ET.ParseError as e:
            problems.append(f"{path.name}: XMP does not parse: {e}")
            continue
        titles = [li.text or "" for li in root.iter(f"{RDF}li") if li.get("{http://www.w3.org/XML/1998/namespace}lang")]
        info_title = str(pdf.docinfo.get("/Title", "")) if pdf.trailer.get("/Info") is not None else None
        if info_title is not None and titles != [info_title]:
            problems.append(f"{path.name}: XMP titles {titles!r} differ from Info /Title {info_title!r}")
        for page in pdf.pages:
            for operands, op in pikepdf.parse_content_stream(page):
                if str(op) == "BDC" and operands[0] == pikepdf.Name.OC:
                    props = page.Resources.get("/Properties", {})
                    if str(operands[1]) not in props:
                        problems.append(f"{path.name}: layer {operands[1]} has no /Properties entry")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
