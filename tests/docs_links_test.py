#!/usr/bin/env python3
"""Every relative link of README.md and docs/**/*.md names a file that exists, and every
#anchor a heading of the page it points into (GitHub's rule: lower case, punctuation dropped,
spaces as hyphens, a repeated heading numbered -1, -2, ...). Links inside code blocks and to
other schemes (http:, mailto:) are not links of the pages."""
import pathlib
import re
import sys


def slug(heading):
    text = heading.replace('`', '').strip().lower()
    return re.sub(r'[^\w\- ]', '', text).replace(' ', '-')


def anchors(page):
    found, seen, fence = set(), {}, False
    for line in page.read_text(encoding='utf-8').splitlines():
        if line.startswith('```'):
            fence = not fence
        if fence:
            continue
        heading = re.match(r'#{1,6}\s+(.*)', line)
        if heading:
            base = slug(heading.group(1))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f'{base}-{count}')
        found.update(re.findall(r'<a (?:name|id)="([^"]+)"', line))
    return found


def broken_links(root):
    pages = [root / 'README.md'] + sorted((root / 'docs').glob('**/*.md'))
    for page in pages:
        text = re.sub(r'```.*?```', '', page.read_text(encoding='utf-8'), flags=re.S)
        for target in re.findall(r'\]\(([^)\s]+)\)', text):
            if re.match(r'[a-z]+:', target):
                continue
            path, _, anchor = target.partition('#')
            linked = (page.parent / path).resolve() if path else page
            if not linked.exists():
                yield f'{page.relative_to(root)}: {target}: no such file'
            elif anchor and linked.suffix == '.md' and anchor not in anchors(linked):
                yield f'{page.relative_to(root)}: {target}: no such heading'


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    broken = list(broken_links(root))
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == '__main__':
    sys.exit(main())
