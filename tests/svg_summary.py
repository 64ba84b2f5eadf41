#!/usr/bin/env python3
"""Reads an SVG file as XML and prints what the figure tests check, as one JSON object:
{"texts": [the text of every <text> element], "fills": {colour: number of filled shapes}}, where a
filled shape is a <polygon> or <polyline> whose fill is not "none" (PLplot's SVG device draws a
filled area as a <polyline> with a fill).
A file that is not well-formed XML ends with exit code 1 and the parser's message."""
import json
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"

try:
    root = ET.parse(sys.argv[1]).getroot()
except ET.ParseError as e:
    print(f"not well-formed: {e}", file=sys.stderr)
    sys.exit(1)
if root.tag != SVG + "svg":
    print(f"root element is {root.tag}, not svg", file=sys.stderr)
    sys.exit(1)
texts = ["".join(t.itertext()) for t in root.iter(SVG + "text")]
fills = {}
for element in root.iter():
    fill = (element.get("fill") or "none").upper()
    if element.tag in (SVG + "polygon", SVG + "polyline") and fill != "NONE":
        fills[fill] = fills.get(fill, 0) + 1
print(json.dumps({"texts": texts, "fills": fills}, ensure_ascii=False))
