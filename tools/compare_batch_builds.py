#!/usr/bin/env python3
"""Compares the batch, sweep and solve outputs of two builds of gustlife on the answer files of a
folder: the CSV table, the JSON document, the reports, standard output and the exit code, byte for
byte.

  tools/compare_batch_builds.py OLD_EXE NEW_EXE DIR [--grids N] [--solves N] [--seed S] [--jobs J]

- batch: every file of DIR at once, with --csv, --json and --reports, on J threads;
- sweep: N random grids, each over one or two answers of a computed file of DIR (every numeric
  answer is varied in turn, over ranges that also leave the domain), with --csv and --json, on J
  threads and on one;
- solve: N random required lives for computed files of DIR.
Prints one line per difference and a summary; exits 1 when anything differs.
"""
import argparse, csv, io, os, random, subprocess, sys, tempfile

SYMBOLS = ['SKR', 'CYA', 'GO0', 'GOK', 'HC', 'VC', 'TNAB', 'TKR', 'TCN', 'NNAD', 'NYEXP', 'KEF',
           'PRM', 'SN1']


def run(exe, args, cwd):
    p = subprocess.run([exe] + args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return p.returncode, p.stdout


def read(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except FileNotFoundError:
        return None


def tree(path):
    out = {}
    if os.path.isdir(path):
        for name in sorted(os.listdir(path)):
            out[name] = read(os.path.join(path, name))
    return out


class Comparison:
    def __init__(self, old, new, work):
        self.old, self.new, self.work = old, new, work
        self.cases = self.differences = 0

    def compare(self, what, args, outputs=(), folders=()):
        """Runs both builds with args in folders of their own; compares exit code, standard
        output and the named output files and folders."""
        results = []
        for k, exe in enumerate((self.old, self.new)):
            d = os.path.join(self.work, 'run%d' % k)
            subprocess.run(['rm', '-rf', d], check=True)
            os.mkdir(d)
            code, out = run(exe, args, d)
            results.append((code, out, [read(os.path.join(d, o)) for o in outputs],
                            [tree(os.path.join(d, f)) for f in folders]))
        self.cases += 1
        if results[0] != results[1]:
            self.differences += 1
            (c0, o0, f0, t0), (c1, o1, f1, t1) = results
            parts = []
            if c0 != c1:
                parts.append('exit %d / %d' % (c0, c1))
            if o0 != o1:
                parts.append('standard output')
            parts += [o for o, a, b in zip(outputs, f0, f1) if a != b]
            parts += [f for f, a, b in zip(folders, t0, t1) if a != b]
            print('DIFFERENT %s: %s (%s)' % (what, ', '.join(parts), ' '.join(args)))
        return results[1]


def computed_files(table):
    rows = csv.DictReader(io.StringIO(table.decode('utf-8')))
    return [(r['file'], r) for r in rows if r['status'] == 'ok']


def value_range(rng, symbol, row):
    """FROM:TO:STEPS around the file's value, sometimes reaching out of the domain."""
    if symbol == 'PRM':
        return rng.choice(['1:5:4', '0:6:6', '5:1:4', '2:2:1'])
    v = float(row[[k for k in row if k.split(' ')[0] == symbol][0]])
    steps = rng.choice([1, 2, 7, 25, 60])
    kind = rng.random()
    if kind < 0.6:
        lo, hi = v * rng.uniform(0.5, 1.0), v * rng.uniform(1.0, 1.6)
    elif kind < 0.8:
        lo, hi = -abs(v), abs(v) * 2  # crosses 0 and the domain's edge
    else:
        lo, hi = v, v * rng.uniform(1, 1e3) if v else 1.0
    if symbol == 'HC' and rng.random() < 0.5:
        lo, hi = 0.0, rng.choice([3, 5, 7, 9, 12, 15])  # every band boundary on the grid
    return '%r:%r:%d' % (lo, hi, steps)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('old')
    ap.add_argument('new')
    ap.add_argument('dir')
    ap.add_argument('--grids', type=int, default=40)
    ap.add_argument('--solves', type=int, default=20)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
    a = ap.parse_args()
    old, new, folder = (os.path.abspath(x) for x in (a.old, a.new, a.dir))
    files = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith('.txt'))
    rng = random.Random(a.seed)
    with tempfile.TemporaryDirectory() as work:
        c = Comparison(old, new, work)
        jobs = '--jobs=%d' % a.jobs
        code, out, outputs, _ = c.compare(
            'batch', ['batch', jobs, '--csv', 't.csv', '--json', 't.json', '--reports', 'r'] + files,
            outputs=('t.csv', 't.json'), folders=('r',))
        c.compare('batch to standard output', ['batch', jobs] + files)
        ok = computed_files(outputs[0] or b'')
        if not ok:
            sys.exit('no computed file among %d in %s' % (len(files), folder))
        for g in range(a.grids):
            path, row = rng.choice(ok)
            first = SYMBOLS[g % len(SYMBOLS)]  # every answer in turn
            varied = [first] + ([rng.choice([s for s in SYMBOLS if s != first])]
                                if rng.random() < 0.4 else [])
            args = ['sweep', path]
            for s in varied:
                args += ['--vary', '%s=%s' % (s, value_range(rng, s, row))]
            threads = jobs if g % 2 == 0 else '--jobs=1'
            c.compare('sweep', args + [threads, '--csv', 't.csv', '--json', 't.json'],
                      outputs=('t.csv', 't.json'))
        for _ in range(a.solves):
            path, row = rng.choice(ok)
            life = rng.choice(['%r' % (10 ** rng.uniform(0, 9)), '1', '1e300', '0', '-5', 'nan'])
            c.compare('solve', ['solve', path, '--life', life])
        print('%d cases, %d different' % (c.cases, c.differences))
        sys.exit(1 if c.differences else 0)


if __name__ == '__main__':
    main()
