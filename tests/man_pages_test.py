#!/usr/bin/env python3
"""The manual pages against the programs: every option a program's help lists (in each language)
is in its page of that language, and every default or bound the help states in figures is in it
too, so that a changed default cannot leave a page behind.

    man_pages_test.py SOURCE_DIR BUILD_DIR
"""
import os
import re
import subprocess
import sys

# The figures a help states that its page must state as well: "(512)", "at least 32",
# "не меньше 120", "12*С".
FIGURES = re.compile(r"\((\d+)\)|(?:at least|не меньше) (\d+)|(\d+)\*")


def help_text(build, program, language):
    env = {k: v for k, v in os.environ.items()
           if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "LC_CTYPE")}
    env["LC_ALL"] = "C.UTF-8"
    run = subprocess.run([os.path.join(build, program), "--lang", language, "--help"],
                         stdin=subprocess.DEVNULL, capture_output=True, env=env, timeout=60)
    if run.returncode != 0:
        raise SystemExit("%s --lang %s --help: exit code %d" % (program, language, run.returncode))
    return run.stdout.decode()


def page_text(source, program, language):
    with open(os.path.join(source, "docs", "man", language, program + ".1"), encoding="utf-8") as f:
        roff = f.read()
    # The words as a reader sees them: "\-\-threads" is "--threads", "12\(mu" is "12*".
    return roff.replace("\\-", "-").replace("\\(mu", "*").replace("\\fI", "").replace("\\fR", "")


def help_options(shown):
    """{option: its lines} of a help whose option lines begin with "  -x, --name" or "      --name"."""
    out, current = {}, None
    for line in shown.splitlines():
        m = re.match(r"^\s{2,6}(?:-\w, )?(--[a-z][a-z0-9-]+)", line)
        if m:
            current = m.group(1)
            out[current] = line[m.end():]
        elif current and line.startswith(" " * 20):
            out[current] += " " + line.strip()
        else:
            current = None
    return out


def option_paragraphs(page):
    """{option: its paragraph} of a page's .TP entries."""
    out = {}
    for entry in re.split(r"\n\.(?:TP|SH|SS|PP)\b", page):
        m = re.match(r"\s*\.B\w*\s+(--[a-z][a-z0-9-]+)", entry)
        if m:
            out.setdefault(m.group(1), entry)
    return out


def main(argv):
    source, build = argv[1], argv[2]
    faults = []
    for program in ("gustlife", "gustlife-serve"):
        for language in ("en", "ru"):
            shown = help_text(build, program, language)
            page = page_text(source, program, language)
            where = "docs/man/%s/%s.1" % (language, program)
            for option in sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z0-9-]+", shown))):
                if not re.search(re.escape(option) + r"(?![a-z0-9-])", page):
                    faults.append("%s: no %s, which %s --help lists" % (where, option, program))
            # The server's figures, in its own page and where gustlife's page lists its options.
            if program == "gustlife-serve" or "\n.SS serve" in page:
                paragraphs = option_paragraphs(page[page.find("\n.SS serve"):]
                                               if program == "gustlife" else page)
                said_by_server = help_options(help_text(build, "gustlife-serve", language))
                for option, said in said_by_server.items():
                    if program == "gustlife" and option not in paragraphs:
                        continue
                    for m in FIGURES.finditer(said):
                        figure = next(g for g in m.groups() if g)
                        if not re.search(r"(?<![\d.])%s(?![\d.])" % figure,
                                         paragraphs.get(option, "")):
                            faults.append("%s: %s without %r, which gustlife-serve --help "
                                          "states" % (where, option, m.group(0)))
    for program in ("gustlife", "gustlife-serve", "gustlife-figures"):
        for language in ("en", "ru"):
            if not os.path.exists(os.path.join(source, "docs", "man", language, program + ".1")):
                faults.append("no page docs/man/%s/%s.1" % (language, program))
    for f in faults:
        print(f)
    if not faults:
        print("every option and figure of the help is in the pages")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
