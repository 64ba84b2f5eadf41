#!/usr/bin/env python3
"""Random answer files for gustlife, to compare two builds on (tools/compare_builds.py).

  tools/random_answers.py DIR [--kind realistic|extreme|mixed] [--count N] [--seed S]

realistic: seventeen well-formed answers in everyday ranges and in every number form the dialogue
reads (signs, exponents, blanks, tabs, blank lines, a second number on the line, CR LF or CR line
ends), a share of light aircraft whose ground-air-ground level is not found. These mostly complete.
extreme: the same answers with a few of them broken: zeros, signs, the edges of the double range,
overlong and malformed tokens, material codes outside 1..5 or 16 bits, early end, Ctrl+Z, control
bytes, overlong lines, empty files. These reach every exit code and undefined result.
mixed: half of each.

Each file depends only on the seed, its family and its index, so a larger --count keeps the files
of a smaller one. Names are FAMILY-sSEED-INDEX.txt.
"""
import argparse, math, os, random

CP = 'cp866'
HC_POINTS = [0, 3, 5, 7, 9, 12, 18]
NAMES = ['Ivanov', 'Petrova', 'Sidorov', 'Kuznetsov', 'Rimsky-Korsakov', 'Orlov', 'Tupolev',
         'Ilyushin-Mikoyan-Gurevich', 'Antonov', 'Li', 'Muromtseva-Sikorskaya']
NAMES_RU = ['Иванов', 'Петрова', 'Сидоров', 'Кузнецов', 'Римский-Корсаков', 'Ёлкин', 'Щукина',
            'Жуковский-Чаплыгин', 'Туполев', 'Ли', 'Бартини']
TYPES = ['Tu-154', 'Il-86', 'An-2', 'MiG-25R', 'Yak-40', 'Boeing 747-400', 'Cessna 172',
         'Ту-134', 'Ил-96-300', 'Ан-124 Руслан', 'Як-42Д', 'Glider', 'A']


def cyr(rng, n):
    """n raw CP866 letter bytes (А..п, р..я, Ё, ё)."""
    pool = list(range(0x80, 0xB0)) + list(range(0xE0, 0xF2))
    return bytes(rng.choice(pool) for _ in range(n))


def text_answer(rng, pick):
    r = rng.random()
    if r < 0.12:
        return b''
    if r < 0.22:  # random letters, long enough to overflow the field now and then
        n = rng.randint(1, 25)
        return bytes(rng.choice(b'abcdefghijklmnopqrstuvwxyzABCXYZ -.') for _ in range(n))
    if r < 0.32:
        return cyr(rng, rng.randint(1, 25))
    t = pick(rng)
    if rng.random() < 0.1:
        t = ' ' + t if rng.random() < 0.5 else t + '  '
    return t.encode(CP)


def surname(rng):
    return rng.choice(NAMES_RU if rng.random() < 0.4 else NAMES)


def date(rng):
    d, m, y = rng.randint(1, 28), rng.randint(1, 12), rng.randint(1990, 2030)
    return rng.choice([f'{d:02}.{m:02}.{y}', f'{y}-{m:02}-{d:02}', str(y), f'{m}/{d}/{y % 100}',
                       f'{d} марта {y}'])


def decimals_for(v):
    """The fewest decimals that keep a nonzero v nonzero."""
    return 0 if v == 0 or abs(v) >= 1 else min(6, -math.floor(math.log10(abs(v))))


def real_text(rng, v):
    """v in one of the forms the dialogue reads."""
    d = rng.randint(decimals_for(v), 6)
    a, sign = abs(v), '-' if v < 0 else ('+' if rng.random() < 0.08 else '')
    r = rng.random()
    if r < 0.55:
        s = f'{a:.{d}f}'
        if rng.random() < 0.1:  # ".5" and "5."
            s = s[1:] if s.startswith('0.') else (s + '.' if '.' not in s else s)
    elif r < 0.75:
        m, x = f'{a:.{d}e}'.split('e')
        x = int(x)
        e = rng.choice('eE')
        s = m + e + (f'{x:+03d}' if rng.random() < 0.5 else str(x))
    elif r < 0.88:  # 125E-1
        s = f'{a:.{d}f}'.replace('.', '').lstrip('0') or '0'
        s += rng.choice('eE') + f'-{d}'
    else:  # 0.0125e3
        k = rng.randint(1, 3)
        s = f'{a / 10 ** k:.{d + k}f}' + rng.choice('eE') + str(k)
    return sign + s


def material_text(rng, m):
    r = rng.random()
    if r < 0.7:
        return str(m)
    return rng.choice([f'${m:X}', f'0x{m:x}', f'x{m}', f'%{m:b}', f'&{m:o}', f'+{m}', f'0{m}'])


def decorate(rng, s):
    """Blanks, tabs, a second number on the same line."""
    if rng.random() < 0.1:
        s = ''.join(rng.choice(' \t') for _ in range(rng.randint(1, 4))) + s
    r = rng.random()
    if r < 0.05:
        s += rng.choice([' 4', '\t12.5', ' 3 4', ' km', ' ' + 'т'])
    elif r < 0.12:
        s += ''.join(rng.choice(' \t') for _ in range(rng.randint(1, 3)))
    return s


def realistic_values(rng):
    cya = rng.uniform(2, 7)
    if rng.random() < 0.1:  # light aircraft: small weight, big wing, slow
        go0, skr = rng.uniform(2, 20), rng.uniform(100, 400)
        vc = rng.uniform(100, 500)
    else:
        go0 = math.exp(rng.uniform(math.log(0.5), math.log(400)))
        skr = min(600, max(10, go0 * 1000 / rng.uniform(150, 700)))
        # Fast aircraft have a high wing loading; a fast one with a low loading meets gusts
        # beyond the ground-air-ground search.
        vc = rng.uniform(100, max(100, min(2500, 15 * go0 * 1000 / skr / cya)))
    gok = go0 if rng.random() < 0.1 else go0 * rng.uniform(0.4, 1.0)
    r = rng.random()
    if r < 0.35:
        hc = rng.choice(HC_POINTS)
    elif r < 0.45:
        hc = rng.choice(HC_POINTS[1:]) + rng.choice([-0.01, -0.001, 0.001, 0.01])
    else:
        hc = rng.uniform(0, 20)
    nyexp = rng.uniform(1, 5) * (-1 if rng.random() < 0.03 else 1)
    sn1 = rng.uniform(5, 400) * (-1 if rng.random() < 0.03 else 1)
    return [skr, cya, go0, gok, hc, vc, rng.uniform(0.05, 1.5),
            0 if rng.random() < 0.1 else rng.uniform(0, 12), rng.uniform(0.05, 1.5),
            rng.uniform(1, 6), nyexp, rng.uniform(0.5, 6), rng.randint(1, 5), sn1]


def realistic_answers(rng):
    """Seventeen answers as lists of byte lines (a number may have blank lines before it)."""
    ans = [[text_answer(rng, surname)], [text_answer(rng, date)],
           [text_answer(rng, lambda g: g.choice(TYPES))]]
    for q, v in enumerate(realistic_values(rng), 4):
        s = material_text(rng, v) if q == 16 else real_text(rng, v)
        lines = [decorate(rng, s).encode(CP)]
        if rng.random() < 0.04:
            lines = [rng.choice([b'', b' ', b'\t'])] * rng.randint(1, 2) + lines
        ans.append(lines)
    return ans


def join(rng, ans):
    eol = rng.choices([b'\n', b'\r\n', b'\r'], [80, 10, 10])[0]
    lines = [l for a in ans for l in a]
    out = b''
    for l in lines:
        if rng.random() < 0.02:  # now and then a line of its own kind
            # CR then an empty line would read as one CR LF, and the empty answer would be lost.
            out += l + (b'\r\n' if eol == b'\r' else rng.choice([b'\n', b'\r\n']))
        else:
            out += l + eol
    r = rng.random()
    if r < 0.2:
        out += eol  # the final Enter
    elif r < 0.4 and out:
        out = out[:-len(eol)]
    return out


def realistic(rng):
    return join(rng, realistic_answers(rng))


# Extreme answers: numbers at the edges of what the reader and the calculation take.
EDGE_REALS = ['0', '-0', '0.0', '-1', '-5', '1e-300', '1e-320', '4.9e-324', '2e-324', '1e-400',
              '1e308', '1.7976931348623157e308', '1.7976931348623159e308', '1e309', '1e400',
              '-1e400', '1e99999999999', '1e-99999999999', '1e4932', '2.2250738585072014e-308',
              '1e-5', '1e5', '1e10', '1e20', '1e50', '1e100', '1e150', '1e200', '-1e100',
              '123456789012345678901234567890', '0.000000000000000000001', '5.', '.5', '+.5',
              '1 e5']
BAD_REALS = ['1,5', '12т', '1e', '1e+', '1e-', '.', '-', '+', 'abc', '--1', '+-1', '1.2.3',
             '0x10', '$10', 'inf', 'nan', 'Inf', 'e5', '1e5.', '1.5e1.5', '1e5x',
             '12,000', '5e+-3', '3км', '1О']  # the last one ends in a Cyrillic О
EDGE_CODES = ['0', '6', '-1', '32767', '32768', '-32768', '-32769', '40000', '99999999999',
              '2147483647', '2147483648', '-2147483648', '-2147483649', '$FFFF', '$7FFF',
              '$8000', '0xFFFFFFFF', '0x100000000', '%', '$', '&', 'x', '1.0', '2e0', '%11111111',
              '&777777', '-$1', '+$3', 'x5', 'X5', '0X5', '$g', '&8', '%2', '--2', '2a', '',
              '00000000000000000000000000000002', '$0000000000000000000002']


def long_digits(rng, n):
    return str(rng.randint(1, 9)) + ''.join(rng.choice('0123456789') for _ in range(n - 1))


def edge_real(rng):
    r = rng.random()
    if r < 0.45:
        return rng.choice(EDGE_REALS)
    if r < 0.6:  # a realistic mantissa at an extreme scale
        return f'{rng.uniform(1, 10):.3f}e{rng.choice([-1, 1]) * rng.randint(5, 330)}'
    if r < 0.85:  # hundreds of digits, and tokens at the 255-byte limit of the reader
        n = rng.choice([254, 255, 256, 257, 300, 320, 400])
        s = long_digits(rng, n)
        return rng.choice([s, '0.' + '0' * (n - 1) + '1', s[:n // 2] + '.' + s[n // 2:],
                           s[:n - 5] + 'e-20'])
    return rng.choice(BAD_REALS)


def extreme_answers(rng, ans):
    """Break one to three answers of a realistic file."""
    for _ in range(rng.choice([1, 1, 1, 2, 2, 3])):
        q = 15 if rng.random() < 0.2 else rng.randrange(17)
        r = rng.random()
        if q < 3:
            ans[q] = [rng.choice([b'x' * rng.randint(21, 300), cyr(rng, rng.randint(21, 60)),
                                  b'\x00\x01\x02', b' ' * 40, b'\t', b'\xff\xfe' * 10])]
        elif q == 15:
            ans[q] = [rng.choice(EDGE_CODES).encode(CP)]
        elif r < 0.15:  # long blank runs around the number
            ans[q] = [b' ' * rng.randint(250, 5000) + rng.choice(EDGE_REALS).encode()
                      + b' ' * rng.randint(0, 3000) + b'tail']
        else:
            ans[q] = [edge_real(rng).encode(CP)]
    return ans


def extreme(rng):
    r = rng.random()
    if r < 0.02:
        return b''
    if r < 0.04:  # noise
        return bytes(rng.randrange(256) for _ in range(rng.randint(1, 400)))
    if r < 0.07:  # only blanks and line ends
        return bytes(rng.choice(b' \t\r\n') for _ in range(rng.randint(1, 60)))
    ans = realistic_answers(rng)
    if r < 0.5:
        ans = extreme_answers(rng, ans)
    elif r < 0.58:  # a material code alone, often beyond 16 bits
        v = rng.choice([-1, 1]) * rng.randint(32768, 2 ** 31)
        forms = [str(v), f'${abs(v):X}', f'0x{abs(v):x}', f'&{abs(v):o}', f'%{abs(v):b}']
        ans[15] = [(rng.choice(forms) if rng.random() < 0.7 else rng.choice(EDGE_CODES)).encode()]
    elif r < 0.75:  # in-domain answers at the edges of the calculation
        for q in rng.sample([3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16], rng.randint(1, 3)):
            ans[q] = [rng.choice(['1e-300', '1e-320', '1e300', '1e308', '1e-30', '1e30', '1e-10',
                                  '1e10', '1e5', '1e-5', '50', '1000', '1e4', '0.001']).encode()]
        if rng.random() < 0.5:
            ans[13 if rng.random() < 0.3 else 16] = [rng.choice(
                ['1e308', '-1e308', '1e300', '-1e300', '-1e-300', '1e-320', '-1e-320',
                 '-1.7976931348623157e308', '8e307']).encode()]
    data = join(rng, ans)
    r = rng.random()
    if r < 0.12:  # the input ends early, after a line or inside one
        ends = [i + 1 for i, c in enumerate(data) if c in b'\r\n']
        cut = rng.choice(ends) if ends and rng.random() < 0.5 else rng.randrange(len(data) + 1)
        data = data[:cut]
    elif r < 0.2:
        i = rng.randrange(len(data) + 1)
        data = data[:i] + b'\x1a' + data[i:]
    elif r < 0.3:  # NUL and other control bytes count as blanks to the reader
        b = bytearray(data)
        for _ in range(rng.randint(1, 5)):
            b.insert(rng.randrange(len(b) + 1), rng.choice([0, 1, 7, 8, 9, 11, 12, 27, 31, 127]))
        data = bytes(b)
    elif r < 0.34:  # a very long line somewhere
        i = rng.randrange(len(data) + 1)
        data = data[:i] + bytes([rng.choice(b'9 a\xe0')]) * rng.randint(5000, 70000) + data[i:]
    return data


FAMILIES = {'realistic': realistic, 'extreme': extreme}


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('dir')
    p.add_argument('--kind', choices=['realistic', 'extreme', 'mixed'], default='mixed')
    p.add_argument('--count', type=int, default=1000)
    p.add_argument('--seed', type=int, default=1)
    a = p.parse_args()
    os.makedirs(a.dir, exist_ok=True)
    for i in range(a.count):
        fam = a.kind if a.kind != 'mixed' else ('realistic' if i % 2 == 0 else 'extreme')
        rng = random.Random(f'{a.seed}:{fam}:{i}')
        with open(os.path.join(a.dir, f'{fam}-s{a.seed}-{i:05d}.txt'), 'wb') as f:
            f.write(FAMILIES[fam](rng))


if __name__ == '__main__':
    main()
