#!/usr/bin/env python3
"""The message catalogs po/*.po against the texts the code looks up.

Every text the code translates (the literal in lang::tr866("..."_866), lang::tr("..."), said("..."),
the form of lang::filled("...", {...}) and lang::put_in("...", {...}), lang::deferred("..."),
a constant passed to them by name, the literal given to a function that looks it up when shown
(WRAPPERS), the usage lines kXxxUsage, the texts of the report's description
(report_lines.h), and the answers tables' subjects and prompts with their symbol as msgctxt) must be a msgid of every catalog, and every msgid of a
catalog must be such a text: a catalog with a text missing, one left over, an empty or fuzzy
translation fails, naming each. With --missing LANG, prints the missing entries as .po text to
fill in.

    tools/check_catalogs.py [SOURCE_DIR] [--missing LANG]
"""
import os
import re
import sys

STRING = r'"(?:[^"\\]|\\.)*"'
STRINGS = r'(?:%s\s*)+' % STRING
CALL = re.compile(r'\b(?:tr866|tr|said|filled|put_in|deferred)\(\s*(%s)(_866)?\s*[,)]' % STRINGS)
CALL_NAME = re.compile(r'\b(?:tr866|tr|said|filled|put_in)\(\s*(?:\w+::)*(k\w+)(?:\[[^\]]*\])?\s*\)')
# A constant chosen in the call: lang::tr866(a ? kOne : kOther).
CALL_CHOICE = re.compile(r'\b(?:tr866|tr|said)\([^;?]*\?\s*(k\w+)\s*:\s*(k\w+)\s*\)')
DEFINITION = r'\b%s\s*(?:\[\d*\])?\s*=\s*'
# The face's table of the answers (gustlife/questions.h): a row's symbol, its subject and, for a
# real answer, its units; the record's table (common/answer_fields.h): the prompt of each answer,
# keyed by its member of Answers.
TABLE_ROW = re.compile(r'\{\s*"(\w+)",\s*(%s),' % STRINGS)
FIELD_OF_ROW = re.compile(r'\{\s*"(\w+)",[^{}]*?&Answers::(\w+)')
PROMPT_ROW = re.compile(r'\{\s*&Answers::(\w+),\s*&CalcState::\w+,\s*(%s)\}' % STRINGS)
MATERIAL = re.compile(r'\b(kMaterialLine|kMaterialPrompt|kMaterialSubject)\s*=\s*(%s);' % STRINGS)
USAGE = re.compile(r'\bconstexpr std::string_view (k\w+Usage)\s*=')
REPORT_TEXT = re.compile(r'\btext\(\s*(%s)_866\s*\)' % STRINGS)
SOURCES = (".cpp", ".h", ".inc")
ERROR_PAGE = re.compile(r'\b(?:error|fail)\(\s*req,\s*res,\s*\w+,\s*(%s),\s*(%s)?' % (STRINGS, STRINGS))
REFUSAL_TEXT = re.compile(r'(?:\bwhy|\*text) = (%s);' % STRINGS)
# Tables whose every Russian text is looked up where it is shown (the web form's questions, hints,
# groups, materials and figures; the titles of the figures drawn; the check's verdicts; the
# questions, units and aircraft classes of the variants' sheet and task cards).
# Functions that look up a text they are given only when it is shown (a command-line check's refusal,
# for one): the pattern of a call with the literal they look up as its group.
WRAPPERS = (
    re.compile(r'\bnot_empty\(\s*(%s)' % STRINGS),  # not_empty(WHY[, KIND])
    re.compile(r'\bwhole_number\([^,()]*,[^,()]*,\s*(%s)\)' % STRINGS),  # whole_number(LO, HI, WHAT)
)
# The same for a constant given by name: the exercise's verdicts and refusals, a form filled.
NAMED_WRAPPERS = (
    re.compile(r'\bverdict\(\s*(k\w+),'),  # verdict(TEXT, right)
    re.compile(r'\brefuse\(\s*res,\s*\d+,\s*(k\w+)\)'),  # refuse(res, status, TEXT)
    re.compile(r'\bfilled\(\s*(k\w+),'),  # lang::filled(FORM, {values})
)
TEXT_TABLES = ("kShown", "kMaterials", "kGroups", "kFigures", "charts_titled", "kVerdictTexts",
               "kQuestions", "kClasses")
UNIT_ROW = re.compile(r'\{\s*"\w+",\s*%s,\s*"[^"]*",\s*(%s),' % (STRINGS, STRING))


def unquote(strings):
    """The text of adjacent C string literals."""
    out = ""
    for piece in re.findall(STRING, strings):
        out += bytes(piece[1:-1], "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
    return out


def used_texts(root):
    """{(context, msgid): "file"} of every text the code looks up."""
    texts = {}
    files = {}
    for top in ("src",):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith(SOURCES):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8") as f:
                        files[os.path.relpath(path, root)] = f.read()
    everything = "\n".join(files.values())
    for path, text in files.items():
        for m in CALL.finditer(text):
            texts.setdefault(("", unquote(m.group(1))), path)
        for wrapper in WRAPPERS:
            for m in wrapper.finditer(text):
                texts.setdefault(("", unquote(m.group(1))), path)
        names = set(CALL_NAME.findall(text)) | set(USAGE.findall(text))
        for wrapper in NAMED_WRAPPERS:
            names |= set(wrapper.findall(text))
        for pair in CALL_CHOICE.findall(text):
            names |= set(pair)
        for name in names:
            pattern = DEFINITION % name + r'(\{[^}]*\}|%s)' % STRINGS
            d = re.search(pattern, text) or re.search(pattern, everything)
            if d:
                for s in re.findall(STRINGS, d.group(1)):
                    texts.setdefault(("", unquote(s)), path)
    # The report's lines: the texts of its description, each looked up as the writer puts it.
    lines = files.get(os.path.join("src", "output", "report", "report_lines.h"), "")
    for m in REPORT_TEXT.finditer(lines):
        texts.setdefault(("", unquote(m.group(1))), "report lines")
    for name in TEXT_TABLES:
        for path, text in files.items():
            d = re.search(r'\b%s\b[^=;]*=\s*\{(.*?)\};' % name, text, re.S)
            if d:
                for lit in re.findall(STRING, d.group(1)):
                    t = unquote(lit)
                    if re.search("[\u0400-\u04ff]", t):
                        texts.setdefault(("", t), path)
    # The server's error pages, which look up their title and text where the page is written:
    # the literals given to an error page, the titles of the refusals, the refusals' texts.
    for path, text in files.items():
        if not path.startswith(os.path.join("src", "server")):
            continue
        for m in ERROR_PAGE.finditer(text):
            for g in m.groups():
                if g and re.search("[\u0400-\u04ff]", unquote(g)):
                    texts.setdefault(("", unquote(g)), path)
        for m in REFUSAL_TEXT.finditer(text if path.endswith("listener.cpp") else ""):
            texts.setdefault(("", unquote(m.group(1))), path)
        body = re.search(r'\btitle_of\([^)]*\)\s*\{(.*?)\n\}', text, re.S)
        if body:
            for lit in re.findall(r'return\s+(%s);' % STRINGS, body.group(1)):
                texts.setdefault(("", unquote(lit)), path)
    with open(os.path.join(root, "include", "gustlife", "questions.h"), encoding="utf-8") as f:
        table = f.read()
    record = files.get(os.path.join("src", "common", "answer_fields.h"), "")
    for m in TABLE_ROW.finditer(table):
        texts.setdefault((m.group(1), unquote(m.group(2))), "answers table")
    symbol = {field: sym for sym, field in FIELD_OF_ROW.findall(table)}
    for m in PROMPT_ROW.finditer(record):
        texts.setdefault((symbol.get(m.group(1), m.group(1)), unquote(m.group(2))), "answers table")
    for m in UNIT_ROW.finditer(table):  # the units as the form shows them
        if re.search("[\u0400-\u04ff]", unquote(m.group(1))):
            texts.setdefault(("", unquote(m.group(1))), "answers table")
    for m in MATERIAL.finditer(table + record):
        texts.setdefault(("PRM", unquote(m.group(2))), "answers table")
    return texts


def read_po(path):
    """[(context, msgid, msgstr, fuzzy)] of a .po file; the header (empty msgid) left out."""
    entries = []
    current = {}
    key = None
    fuzzy = False

    def close():
        nonlocal current, fuzzy
        if "msgid" in current and current["msgid"]:
            entries.append((current.get("msgctxt", ""), current["msgid"],
                            current.get("msgstr", ""), fuzzy))
        current = {}
        fuzzy = False

    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("#,") and "fuzzy" in line:
                if "msgid" in current:
                    close()
                fuzzy = True
            elif line.startswith("#") or not line.strip():
                continue
            else:
                m = re.match(r'^(msgctxt|msgid|msgstr)\s+(".*")$', line)
                if m:
                    if m.group(1) in ("msgctxt", "msgid") and "msgstr" in current:
                        keep = fuzzy
                        close()
                        fuzzy = keep
                    key = m.group(1)
                    current[key] = unquote(m.group(2))
                elif line.startswith('"') and key:
                    current[key] += unquote(line)
    close()
    return entries


def quoted(text):
    lines = text.split("\n")
    parts = [l + "\n" for l in lines[:-1]] + ([lines[-1]] if lines[-1] else [])
    esc = lambda s: s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    if len(parts) == 1:
        return '"%s"' % esc(parts[0])
    return '""\n' + "\n".join('"%s"' % esc(p) for p in parts)


def main(argv):
    args = [a for k, a in enumerate(argv[1:], 1)
            if not a.startswith("--") and argv[k - 1] != "--missing"]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    missing_lang = argv[argv.index("--missing") + 1] if "--missing" in argv else None
    used = used_texts(root)
    po_dir = os.path.join(root, "po")
    faults = []
    for name in sorted(os.listdir(po_dir)):
        if not name.endswith(".po"):
            continue
        language = name[:-3]
        entries = read_po(os.path.join(po_dir, name))
        have = {(c, i): (s, z) for c, i, s, z in entries}
        for key, where in sorted(used.items()):
            if key not in have:
                faults.append("%s: no translation of %r%s (%s)" % (
                    name, key[1], " [%s]" % key[0] if key[0] else "", where))
                if missing_lang == language:
                    if key[0]:
                        print("msgctxt %s" % quoted(key[0]))
                    print("msgid %s\nmsgstr \"\"\n" % quoted(key[1]))
        for key, (text, fuzzy) in sorted(have.items()):
            if key not in used:
                faults.append("%s: %r is no text of the program" % (name, key[1]))
            elif not text or fuzzy:
                faults.append("%s: %r is %s" % (name, key[1], "fuzzy" if fuzzy else "not translated"))
    if missing_lang:
        return 0
    for f in faults:
        print(f)
    if not faults:
        print("%d texts, every catalog complete" % len(used))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
