#!/usr/bin/env python3
"""Draws each figure of gustlife in headless Chromium and checks its layout as a reader sees it:
every text lies inside the figure, and no box (a legend, a note) covers part of a text: a text is
either wholly inside a box or clear of it, so a legend never hides an axis label.

  svg_layout_check.py CHROMIUM FIGURE.svg...
  svg_layout_check.py CHROMIUM --draw GUSTLIFE ANSWERS.txt...   (draws the figures of each first)

Cairo writes each text as a group of glyphs (<g> of <use> elements); a legend's and a note's box
is a path filled white or pale. The browser lays the figure out at 1200 x 800 pixels, its own
units, and a script on the page writes the boxes it measured into the page, which Chromium
prints (--dump-dom). Exits 1 with one line per fault, 0 when every figure is clear, and 77 (a
skipped test) when CHROMIUM is missing, unless CI is set."""
import html
import json
import os
import re
import subprocess
import sys
import tempfile

SCRIPT = """
<script>
const svg = document.querySelector('svg');
svg.setAttribute('width', '1200'); svg.setAttribute('height', '800');
const origin = svg.getBoundingClientRect();
const box = e => { const r = e.getBoundingClientRect();
  return [r.left - origin.left, r.top - origin.top, r.right - origin.left, r.bottom - origin.top]; };
const texts = [...svg.querySelectorAll('g')].filter(g => g.querySelector(':scope > use'))
  .map(box);
const paper = /fill:rgb\\((100%,100%,100%|100%,97\\.254902%,86\\.27451%)\\)/;
const boxes = [...svg.querySelectorAll('path')].filter(p => paper.test(p.getAttribute('style') || ''))
  .map(box).filter(b => !(b[0] <= 0.5 && b[1] <= 0.5 && b[2] >= 1199.5 && b[3] >= 799.5));
document.getElementById('result').textContent = JSON.stringify({texts, boxes});
</script>
"""


def measure(chromium, svg_path, scratch):
    with open(svg_path, encoding="utf-8") as f:
        svg = f.read()
    svg = svg[svg.index("<svg"):]
    page = os.path.join(scratch, "page.html")
    with open(page, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html><html><body style="margin:0">' + svg +
                '<pre id="result"></pre>' + SCRIPT + "</body></html>")
    command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + os.path.join(scratch, "profile"), "--window-size=1200,900",
               "--virtual-time-budget=5000", "--dump-dom", "file://" + page]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    dom = subprocess.run(command, capture_output=True, text=True, timeout=120).stdout
    found = re.search(r'<pre id="result">(.*?)</pre>', dom, re.S)
    if not found or not found.group(1):
        raise RuntimeError("Chromium did not lay out " + svg_path)
    return json.loads(html.unescape(found.group(1)))


def faults(measured, name):
    slack = 0.5
    out = []
    for t in measured["texts"]:
        if t[0] < -slack or t[1] < -slack or t[2] > 1200 + slack or t[3] > 800 + slack:
            out.append(f"{name}: a text at {[round(v) for v in t]} lies outside the figure")
    for b in measured["boxes"]:
        for t in measured["texts"]:
            inside = (t[0] >= b[0] - slack and t[1] >= b[1] - slack and t[2] <= b[2] + slack and
                      t[3] <= b[3] + slack)
            apart = t[2] <= b[0] + slack or t[0] >= b[2] - slack or t[3] <= b[1] + slack or \
                t[1] >= b[3] - slack
            if not inside and not apart:
                out.append(f"{name}: the box at {[round(v) for v in b]} covers part of the text at "
                           f"{[round(v) for v in t]}")
    if not measured["texts"]:
        out.append(f"{name}: no text found")
    return out


def main():
    chromium, args = sys.argv[1], sys.argv[2:]
    if not os.access(chromium, os.X_OK):
        print(f"{chromium} is missing (Debian's chromium): the figures were not laid out")
        return 1 if os.environ.get("CI") else 77
    found = []
    with tempfile.TemporaryDirectory() as scratch:
        svgs = args
        if args and args[0] == "--draw":
            svgs = []
            for answers in args[2:]:
                folder = os.path.join(scratch, os.path.splitext(os.path.basename(answers))[0])
                subprocess.run([args[1], "--answers", answers, "--figures", folder,
                                "--report", os.path.join(scratch, "kavrel.out")],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
                svgs += sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".svg"))
        for svg in svgs:
            measured = measure(chromium, svg, scratch)
            found += faults(measured, os.path.relpath(svg, scratch) if svg.startswith(scratch) else svg)
            shown = os.path.relpath(svg, scratch) if svg.startswith(scratch) else svg
            print(f"{shown}: {len(measured['texts'])} texts, {len(measured['boxes'])} boxes")
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
