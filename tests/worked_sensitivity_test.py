#!/usr/bin/env python3
"""The page's sensitivity of the life: smooth entries, steps and the model's jumps told apart.

  worked_sensitivity_test.py GUSTLIFE EXAMPLES_DIR

A cruise altitude on the 3 km boundary of the profile (and 1 % beside it on either side) must
name the change of the regime count as a jump, list it after the ranked entries and leave it
out of the chart; a flight away from every boundary has no jump, and its descent time, whose two
runs move the ground-air-ground level by a step each way, says so with both sides.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = '{http://www.w3.org/2000/svg}'


def entries(gustlife, answers, tmp):
    page = os.path.join(tmp, 'page.html')
    subprocess.run([gustlife, '-u', '--answers', answers, '--report',
                    os.path.join(tmp, 'kavrel.out'), '--html', page],
                   stdin=subprocess.DEVNULL, capture_output=True, cwd=tmp, check=True)
    with open(page, encoding='utf-8') as f:
        text = f.read()
    start = text.find('<section id="worked">')
    end = text.index('</section>', start) + len('</section>')
    section = ET.fromstring(text[start:end])
    items = [li for li in section.iter('li') if (li.get('id') or '').startswith('sens-')]
    bars = [t.text for t in section.iter(SVG + 'text') if t.get('text-anchor') == 'end' and
            t.get('font-size') == '13']
    return [(li.get('id')[5:], li.get('data-shape'), ''.join(li.itertext())) for li in items], bars


def with_altitude(examples, name, altitude, tmp):
    with open(os.path.join(examples, name), encoding='utf-8') as f:
        lines = f.read().split('\n')
    lines[7] = altitude
    path = os.path.join(tmp, f'{altitude}.txt')
    with open(path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))
    return path


def main():
    gustlife, examples = (os.path.abspath(a) for a in sys.argv[1:3])
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        # (altitude, the HC entry's shape, the words its entry must hold)
        cases = [('2.97', 'smooth', 'плавно'),
                 ('3', 'jump', 'скачок: число режимов 12 → 5 при +1 %'),
                 ('3.03', 'jump', 'скачок: число режимов 5 → 12 при −1 %')]
        for altitude, shape, words in cases:
            got, bars = entries(gustlife, with_altitude(examples, 'low_altitude_2_5km.txt',
                                                         altitude, tmp), tmp)
            where = f'HC {altitude} km'
            hc = [e for e in got if e[0] == 'HC'][0]
            if hc[1] != shape or words not in hc[2]:
                problems.append(f'{where}: HC entry {hc[1]}: {hc[2]}')
            jumps = [k for k, e in enumerate(got) if e[1] == 'jump']
            if jumps and jumps != list(range(len(got) - len(jumps), len(got))):
                problems.append(f'{where}: a jump listed among the ranked entries')
            if any(e[1] == 'jump' and 'Tres на +1 %' in e[2] for e in got):
                problems.append(f'{where}: a jump quoted as a sensitivity')
            if ('HC' in bars) != (shape != 'jump') or len(bars) != len(got) - len(jumps):
                problems.append(f'{where}: chart bars {bars}')
        got, bars = entries(gustlife, os.path.join(examples, 'band_split_10km.txt'), tmp)
        shapes = {e[0]: e[1] for e in got}
        tcn = [e for e in got if e[0] == 'TCN'][0]
        if tcn[1] != 'steps' or 'при −1 % ресурс +0.30 %, при +1 % −0.22 %' not in tcn[2]:
            problems.append(f'band_split_10km: TCN entry {tcn[1]}: {tcn[2]}')
        if any(s != 'smooth' for k, s in shapes.items() if k != 'TCN'):
            problems.append(f'band_split_10km: not smooth: {shapes}')
        if len(bars) != len(got) or 'скачок' in ''.join(e[2] for e in got):
            problems.append(f'band_split_10km: bars {bars}')
        ranked = [abs(float(re.search(r'([+−]?)(\d+\.\d\d) % Tres', e[2]).group(2)))
                  for e in got]
        if ranked != sorted(ranked, reverse=True):
            problems.append(f'band_split_10km: not ranked: {ranked}')
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
