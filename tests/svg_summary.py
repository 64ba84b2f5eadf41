#!/usr/bin/env python3
"""Reads an SVG file of gustlife-figures as XML and prints what the figure tests check, as one JSON
object: {"texts": [the figure's title, then every line of its description], "fills": {colour:
number of filled shapes}}. The figures are drawn by cairo, which writes letters as glyph outlines
and names the texts in <title> and <desc>; a filled shape is a <path> outside <defs> whose style
fills it, its colour as #RRGGBB.
A file that is not well-formed XML ends with exit code 1 and the parser's message."""
import json
import re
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
texts = ["".join(t.itertext()) for t in root.findall(SVG + "title")]
for desc in root.findall(SVG + "desc"):
    texts += "".join(desc.itertext()).split("\n")


def hex_colour(rgb):
    """'rgb(12.156863%,46.666667%,70.588235%)' as '#1F77B4'."""
    parts = [float(p.strip().rstrip("%")) for p in rgb[4:-1].split(",")]
    return "#" + "".join(f"{round(p * 255 / 100):02X}" for p in parts)


fills = {}
defs = {id(e) for d in root.iter(SVG + "defs") for e in d.iter()}
for element in root.iter(SVG + "path"):
    if id(element) in defs:
        continue
    match = re.search(r"(?:^|;)fill:(rgb\([^)]*\))", element.get("style") or "")
    if match:
        colour = hex_colour(match.group(1))
        fills[colour] = fills.get(colour, 0) + 1
print(json.dumps({"texts": texts, "fills": fills}, ensure_ascii=False))
