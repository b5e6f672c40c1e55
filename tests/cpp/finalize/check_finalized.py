"""Prints what pikepdf reads of a finalized PDF, one line per page:
<xobject names> | <kind of /Contents> | <annotation subtypes, each with '@page' when /P is that page>."""
import sys

import pikepdf

with pikepdf.open(sys.argv[1]) as pdf:
    for page in pdf.pages:
        obj = page.obj
        names = sorted(str(k) for k in obj.Resources.XObject.keys())
        contents = obj.Contents
        kind = "array" if isinstance(contents, pikepdf.Array) else "stream"
        annots = []
        for a in obj.get("/Annots", []):
            at = "@page" if a.get("/P") is not None and a.P.objgen == obj.objgen else "@other"
            annots.append(str(a.Subtype) + at)
        print(" ".join(names), "|", kind, "|", " ".join(annots))
