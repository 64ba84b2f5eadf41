#!/usr/bin/env python3
"""Checks that two builds of gustlife write the same page and figures on a folder of answer files:
the --html page (Russian, and English with --lang en) byte for byte, every figure's SVG byte for
byte and its PNG pixel for pixel (decoded with Pillow), and the exit code and console of the run.
For refactorings of the page and the figures, which must change no byte of them.

  tools/compare_pages.py OLD_EXE NEW_EXE DIR_OR_FILE... [--jobs N] [--no-english] [--show N]

Each gustlife finds its gustlife-figures beside itself. Every run gets a fresh folder as its
current directory. Exits 1 if anything differed, 0 otherwise.
"""
import argparse, concurrent.futures as cf, os, shutil, subprocess, sys, tempfile


def pixels(path):
    from PIL import Image
    with Image.open(path) as im:
        return im.mode, im.size, im.tobytes()


def run(exe, answers, lang):
    """(exit code, console, {file name: bytes}) of one run with --figures and --html."""
    d = tempfile.mkdtemp(prefix='gustlife-pages-')
    try:
        args = [exe] + (['--lang', lang] if lang else []) + [
            '-i', answers, '--figures', 'figs', '--html', 'page.html']
        p = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, cwd=d,
                           timeout=300)
        files = {}
        for root, _, names in os.walk(d):
            for n in names:
                path = os.path.join(root, n)
                rel = os.path.relpath(path, d)
                if n.endswith('.png'):
                    files[rel] = pixels(path)
                else:
                    with open(path, 'rb') as f:
                        files[rel] = f.read()
        return p.returncode, p.stdout, files
    finally:
        shutil.rmtree(d, ignore_errors=True)


def compare(old, new, answers, lang):
    a, b = run(old, answers, lang), run(new, answers, lang)
    what = []
    if a[0] != b[0]:
        what.append(f'exit code {a[0]} vs {b[0]}')
    if a[1] != b[1]:
        what.append('console')
    for name in sorted(set(a[2]) | set(b[2])):
        if a[2].get(name) != b[2].get(name):
            what.append(name if name in a[2] and name in b[2] else name + ' (only one)')
    return answers, lang, what, len(a[2])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('old')
    ap.add_argument('new')
    ap.add_argument('inputs', nargs='+')
    ap.add_argument('--jobs', type=int, default=6)
    ap.add_argument('--no-english', action='store_true')
    ap.add_argument('--show', type=int, default=10)
    o = ap.parse_args()
    o.old, o.new = os.path.abspath(o.old), os.path.abspath(o.new)
    files = []
    for i in o.inputs:
        if os.path.isdir(i):
            files += sorted(os.path.abspath(os.path.join(i, n)) for n in os.listdir(i))
        else:
            files.append(os.path.abspath(i))
    langs = [None] + ([] if o.no_english else ['en'])
    jobs = [(f, lang) for f in files for lang in langs]
    bad = 0
    written = 0
    with cf.ThreadPoolExecutor(o.jobs) as pool:
        for answers, lang, what, count in pool.map(lambda j: compare(o.old, o.new, *j), jobs):
            written += count
            if what:
                bad += 1
                if bad <= o.show:
                    print(f'{answers} ({lang or "ru"}): ' + ', '.join(what))
    print(f'{len(jobs)} runs ({len(files)} files), {written} files written by the old build, '
          f'{bad} differ')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
