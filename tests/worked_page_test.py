#!/usr/bin/env python3
"""The page's worked calculation ("Ход расчета") read back and every step recomputed.

  worked_page_test.py GUSTLIFE EXAMPLES_DIR RANDOM_ANSWERS_TOOL [COUNT [WORKED_REGIMES]]

For each example flight and COUNT random realistic flights, the page of `gustlife --html` is
written, and with WORKED_REGIMES (tests/worked_regimes.cpp) the section of every regime of every
example too, so that the steps of every phase of both profiles and both branches of the S-N curve
are checked (the page itself follows the most damaging regime only); its worked section is read as XML and each step's substituted formula (MathML) is
evaluated from the numbers it shows. The result shown must agree with it to its last digit: the
difference may not exceed half a unit of the result's last digit plus what the inputs' own last
digits allow (each input moved by half its last unit), and that allowance must itself stay within
half a unit of the result's last digit, so that the digits shown are enough to check the step.
Where the report prints the value, its form must be the rounding of the result. The branch of the
S-N curve must be the one the stress and the knee shown select.
"""
import math
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

OPS = {'+': '+', '−': '-', '·': '*', '/': '/', '(': '(', ')': ')', '\u2061': '', '=': None}


def number_of(el):
    """A number of the calculation: value and half the unit of its last digit (none for a number
    marked exact, whose digits are all of it)."""
    mns = [e for e in el.iter() if e.tag == 'mn']
    mantissa = mns[0].text
    exponent = 0
    sup = el.find('msup')
    if sup is not None:
        exponent = int(sup.findall('mn')[1].text.replace('−', '-'))
    negative = any(e.tag == 'mo' and e.text == '−' for e in el)
    decimals = len(mantissa.split('.')[1]) if '.' in mantissa else 0
    value = float(mantissa + 'e' + str(exponent))
    half = 0.0 if el.get('data-exact') == '1' else 0.5 * 10.0 ** (exponent - decimals)
    return (-value if negative else value), half


def translate(el, numbers):
    tag = el.tag
    if el.get('class') == 'n':
        numbers.append(number_of(el))
        return f'x[{len(numbers) - 1}]'
    if tag == 'mn':
        return '(' + el.text.replace('−', '-') + ')'
    if tag == 'mo':
        op = OPS.get(el.text)
        if op is None:
            raise ValueError(f'operator {el.text!r} in a substitution')
        return op
    if tag == 'mi':
        if el.text in ('exp',):
            return 'exp'
        raise ValueError(f'symbol {el.text!r} in a substitution')
    inner = [translate(c, numbers) for c in el]
    if tag in ('math', 'mrow', 'mtable'):
        return '(' + ''.join(inner) + ')'
    if tag in ('mtr', 'mtd'):  # the rows of a long sum, each after the first led by "+"
        return ''.join(inner)
    if tag == 'mfrac':
        return f'(({inner[0]})/({inner[1]}))'
    if tag == 'msqrt':
        return 'sqrt(' + ''.join(inner) + ')'
    if tag == 'msup':
        return f'(({inner[0]})**({inner[1]}))'
    raise ValueError(f'element {tag} in a substitution')


def evaluate(expr, xs):
    return eval(expr, {'exp': math.exp, 'sqrt': math.sqrt, '__builtins__': {}}, {'x': xs})


def text_of(el):
    return ''.join(el.itertext())


def check_step(step, where):
    """Problems of one step, as lines."""
    problems = []
    what = text_of(step.find('p'))
    maths = {m.get('class'): m for m in step.iter('math')}
    numbers = []
    expr = translate(maths['sub'], numbers)
    xs = [v for v, _ in numbers]
    y = evaluate(expr, xs)
    res_el = maths['res'].find('*')
    if res_el.get('class') != 'n':
        return [f'{where}: {what}: result not a number']
    shown, half = number_of(res_el)
    allowance = 0.0
    for k, (v, h) in enumerate(numbers):
        moved = []
        for sign in (-1, 1):
            zs = list(xs)
            zs[k] = v + sign * h
            moved.append(abs(evaluate(expr, zs) - y))
        allowance += max(moved)
    slack = 1e-12 * abs(y)
    if abs(y - shown) > half + allowance + slack:
        problems.append(f'{where}: {what}: recomputed {y!r}, shown {shown!r} (half unit {half}, '
                        f'inputs allow {allowance})')
    if allowance > half + slack:
        problems.append(f'{where}: {what}: the inputs shown allow {allowance}, more than the '
                        f'result\'s half unit {half}')
    rep = step.find(".//b[@class='rep']")
    if rep is not None and rep.text != 'н/о':
        scale = float(rep.get('data-scale', '1'))
        t = rep.text.replace('−', '-')
        mant = t.split('E')[0]
        exp10 = int(t.split('E')[1]) if 'E' in t else 0
        dec = len(mant.split('.')[1]) if '.' in mant else 0
        rep_half = 0.5 * 10.0 ** (exp10 - dec)
        if abs(float(t) - shown * scale) > rep_half + half * scale + 1e-12 * abs(float(t)):
            problems.append(f'{where}: {what}: report form {rep.text} is not {shown} rounded')
    return problems


def check_page(path, where):
    with open(path, encoding='utf-8') as f:
        return check_text(f.read(), where)


def check_text(text, where):
    """Problems of the worked section of a page's text, as lines; none for a good section."""
    start = text.find('<section id="worked">')
    if start < 0:
        return [f'{where}: no worked section']
    end = text.index('</section>', start) + len('</section>')
    section = ET.fromstring(text[start:end])
    problems = []
    steps = 0
    branch = None
    for el in section.iter():
        if el.tag == 'div' and el.get('class') == 'branch':
            branch = el
        if el.tag == 'div' and el.get('class') == 'step':
            steps += 1
            problems += check_step(el, where)
            if branch is not None:
                S, SP = float(branch.get('data-S')), float(branch.get('data-SP'))
                expected = 'above' if S > SP else 'below'
                if branch.get('data-branch') != expected:
                    problems.append(f'{where}: branch {branch.get("data-branch")} for S {S}, SP {SP}')
                sub = [m for m in el.iter('math') if m.get('class') == 'sub'][0]
                # the curve's power is the formula's own last msup, not one of a number
                exponent = [e for e in sub if e.tag == 'msup'][-1].findall('mrow')[1]
                if expected == 'below' and text_of(exponent) != '4':
                    problems.append(f'{where}: below the knee with exponent {text_of(exponent)}')
                branch = None
    if steps < 20:
        problems.append(f'{where}: only {steps} steps')
    titles = [text_of(s.find('p')) for s in section.iter('div') if s.get('class') == 'step']
    # a descent's middle time does not use t_K, so its page has no step of it
    if any(w.startswith('Середина режима снижения') for w in titles) and \
            any(w.startswith('Выход наверх') for w in titles):
        problems.append(f'{where}: a t_K step on a descent page')
    # the level of the cycle as figure 5 labels it ("найден уровень 0.4165")
    found = re.search(r'найден уровень (\d\.\d{4})', text)
    for s in section.iter('div'):
        if s.get('class') == 'step' and text_of(s.find('p')).startswith('Найденный уровень'):
            res = [m for m in s.iter('math') if m.get('class') == 'res'][0]
            value, _ = number_of(res.find('*'))
            if found and f'{value:.4f}' != found.group(1):
                problems.append(f'{where}: level {value} on the page, {found.group(1)} in fig. 5')
    if not any(e.tag.endswith('svg') for e in section.iter()) and \
            'не определен' not in text_of(section):
        problems.append(f'{where}: no sensitivity chart')
    return problems


# What the sections of every regime must hold between them: the middle time of each phase of
# both profiles and both branches of the S-N curve.
EVERY_KIND = ['Середина режима набора', 'Середина крейсерского режима', 'Середина режима снижения',
              'равных по времени режимов набора', 'равных по времени режимов крейсерского полета',
              'равных по времени режимов снижения', 'data-branch="above"', 'data-branch="below"',
              'Высота в середине режима снижения: снижение от H', 'Высота в середине режима '
              'снижения: ниже h']


def check_typed_and_warned(gustlife, examples, tmp):
    """A typed answer is shown as typed and the console's plausibility warning is on the page."""
    with open(os.path.join(examples, 'medium_6km_steel.txt'), encoding='utf-8') as f:
        lines = f.read().split('\n')
    lines[5], lines[6], lines[8] = '20', '25', '184.2'  # minimum weight above the take-off one
    answers = os.path.join(tmp, 'warned.txt')
    with open(answers, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))
    page = os.path.join(tmp, 'warned.html')
    subprocess.run([gustlife, '-u', '--answers', answers, '--report',
                    os.path.join(tmp, 'kavrel.out'), '--html', page],
                   stdin=subprocess.DEVNULL, capture_output=True, cwd=tmp, check=True)
    with open(page, encoding='utf-8') as f:
        text = f.read()
    problems = []
    if '<td class="n">184.2</td>' not in text:
        problems.append('warned: the typed speed 184.2 not shown as typed')
    if '<p class="warning">предупреждение: минимальный вес (вопрос 7) больше взлетного веса ' \
            '(вопрос 6).</p>' not in text:
        problems.append('warned: the console\'s warning not on the page')
    return problems


def main():
    gustlife, examples, tool = sys.argv[1:4]
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    regimes_tool = sys.argv[5] if len(sys.argv) > 5 else None
    problems = []
    checked = 0
    with tempfile.TemporaryDirectory() as tmp:
        if regimes_tool:
            regimes_dir = os.path.join(tmp, 'regimes')
            os.mkdir(regimes_dir)
            subprocess.run([regimes_tool, regimes_dir] +
                           [os.path.join(examples, f) for f in sorted(os.listdir(examples))
                            if f.endswith('.txt')], check=True)
            seen = ''
            for f in sorted(os.listdir(regimes_dir)):
                path = os.path.join(regimes_dir, f)
                problems += check_page(path, f)
                with open(path, encoding='utf-8') as page:
                    seen += page.read()
                checked += 1
            problems += [f'no section of all regimes holds {kind!r}' for kind in EVERY_KIND
                         if kind not in seen]
        problems += check_typed_and_warned(os.path.abspath(gustlife), examples, tmp)
        flights = [os.path.join(examples, f) for f in sorted(os.listdir(examples))
                   if f.endswith('.txt')]
        random_dir = os.path.join(tmp, 'random')
        subprocess.run([sys.executable, tool, random_dir, '--kind', 'realistic', '--count',
                        str(count), '--seed', '23'], check=True)
        flights += [os.path.join(random_dir, f) for f in sorted(os.listdir(random_dir))]
        for k, answers in enumerate(flights):
            page = os.path.join(tmp, f'page{k}.html')
            run = subprocess.run([gustlife, '--answers', answers, '--report',
                                  os.path.join(tmp, 'kavrel.out'), '--html', page],
                                 stdin=subprocess.DEVNULL, capture_output=True, cwd=tmp)
            if run.returncode != 0 or not os.path.exists(page):
                if os.path.dirname(answers) == examples:
                    problems.append(f'{answers}: no page (exit {run.returncode})')
                continue
            checked += 1
            problems += check_page(page, os.path.basename(answers))
    for p in problems:
        print(p)
    print(f'{checked} pages checked, {len(problems)} problems')
    return 1 if problems or checked < 7 else 0


if __name__ == '__main__':
    sys.exit(main())
