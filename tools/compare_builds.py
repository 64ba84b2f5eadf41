#!/usr/bin/env python3
"""Checks that two builds of gustlife give the same bytes on a folder of answer files: the exit
code, the console output and kavrel.out (or its absence). For refactorings and speed-ups, which
must change no output byte.

  tools/compare_builds.py OLD_EXE NEW_EXE DIR [--jobs N] [--args "..."] [--new-args "..."]
                          [--keep-going] [--report-stderr] [--timeout S] [--show N]

Every run gets a fresh empty folder as its current directory and one answer file as standard
input. --args go to both programs, --new-args to the new one only (after --args); write
--args=--opt for an option that starts with a dash. Without --keep-going no new files are
started after the first difference. Standard error is not compared; --report-stderr tells where
it differs. A run that times out counts as a difference, since nothing proves its output. Files
named FAMILY-... (as tools/random_answers.py writes them) get a histogram of exit codes and a
count of undefined and infinite results per family. Exits 1 if anything differed, 0 otherwise.
"""
import argparse, collections, concurrent.futures as cf, os, shlex, shutil, subprocess, sys
import tempfile, time

REPORT = 'kavrel.out'
# Console markers worth counting: undefined results, the two reasons, infinities.
MARKERS = {'н/о': 'н/о'.encode('cp866'),
           'н/о ЗВЗ': 'н/о: перегрузка цикла ЗВЗ'.encode('cp866'),
           'н/о fit': 'н/о: закон'.encode('cp866'),
           '+Inf': b'+Inf', '-Inf': b'-Inf'}


def run(exe, args, answers, timeout):
    """(exit code or 'timeout', console, stderr, report bytes or None, other files left)."""
    d = tempfile.mkdtemp(prefix='gustlife-cmp-')
    try:
        with open(answers, 'rb') as f:
            try:
                p = subprocess.run([exe] + args, stdin=f, capture_output=True, cwd=d,
                                   timeout=timeout)
                code, out, err = p.returncode, p.stdout, p.stderr
            except subprocess.TimeoutExpired as e:
                code, out, err = 'timeout', e.stdout or b'', e.stderr or b''
        path = os.path.join(d, REPORT)
        report = None
        if os.path.isfile(path):
            with open(path, 'rb') as r:
                report = r.read()
        others = sorted(set(os.listdir(d)) - {REPORT})
        return code, out, err, report, others
    finally:
        shutil.rmtree(d, ignore_errors=True)


def first_diff(a, b):
    n = min(len(a), len(b))
    return next((i for i in range(n) if a[i] != b[i]), n)


def describe(old, new):
    """What differs between two runs, as short phrases; empty when identical."""
    what = []
    if old[0] != new[0]:
        what.append(f'exit code {old[0]} vs {new[0]}')
    if old[1] != new[1]:
        what.append(f'console at byte {first_diff(old[1], new[1])} '
                    f'(lengths {len(old[1])}, {len(new[1])})')
    if old[3] != new[3]:
        if old[3] is None or new[3] is None:
            what.append(f'report {"absent" if old[3] is None else "present"} vs '
                        f'{"absent" if new[3] is None else "present"}')
        else:
            what.append(f'report at byte {first_diff(old[3], new[3])} '
                        f'(lengths {len(old[3])}, {len(new[3])})')
    if old[4] != new[4]:
        what.append(f'other files {old[4]} vs {new[4]}')
    if 'timeout' in (old[0], new[0]) and not what:
        what.append('both timed out')
    return what


def compare(old_cmd, new_cmd, path, timeout):
    """Both runs on one answer file: (exit codes, what differs, stderr differs, markers)."""
    old, new = run(*old_cmd, path, timeout), run(*new_cmd, path, timeout)
    return ((old[0], new[0]), describe(old, new), old[2] != new[2],
            [m for m, b in MARKERS.items() if b in old[1]])


def exit_key(code):
    return (0, code, '') if isinstance(code, int) else (1, 0, str(code))


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('old')
    p.add_argument('new')
    p.add_argument('dir')
    p.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
    p.add_argument('--args', default='', help='arguments for both programs')
    p.add_argument('--new-args', default='', help='arguments for the new program only')
    p.add_argument('--keep-going', action='store_true', help='compare all files after a difference')
    p.add_argument('--report-stderr', action='store_true')
    p.add_argument('--timeout', type=float, default=20)
    p.add_argument('--show', type=int, default=10, help='differing files listed')
    a = p.parse_args()

    old_cmd = (os.path.abspath(a.old), shlex.split(a.args))
    new_cmd = (os.path.abspath(a.new), shlex.split(a.args) + shlex.split(a.new_args))
    for exe in (old_cmd[0], new_cmd[0]):
        if not os.access(exe, os.X_OK):
            sys.exit(f'{p.prog}: not an executable: {exe}')
    names = sorted(n for n in os.listdir(a.dir) if os.path.isfile(os.path.join(a.dir, n)))
    if not names:
        sys.exit(f'{p.prog}: no answer files in {a.dir}')

    # Processes, not threads: starting thousands of short runs is bound by the parent's lock.
    start, results = time.monotonic(), {}
    with cf.ProcessPoolExecutor(max(1, a.jobs)) as pool:
        futures = {pool.submit(compare, old_cmd, new_cmd,
                               os.path.abspath(os.path.join(a.dir, n)), a.timeout): n
                   for n in names}
        for f in cf.as_completed(futures):
            results[futures[f]] = r = f.result()
            if r[1] and not a.keep_going:
                pool.shutdown(wait=True, cancel_futures=True)
                for g in futures:  # those that were running when the pool was shut down
                    if g.done() and not g.cancelled():
                        results[futures[g]] = g.result()
                break
    elapsed = time.monotonic() - start

    done = sorted(results.items())
    differing = [(n, r[1]) for n, r in done if r[1]]
    print(f'compared {len(done)} of {len(names)} files in {elapsed:.1f} s with {a.jobs} jobs: '
          f'{len(done) - len(differing)} identical, {len(differing)} differing')
    for n, what in differing[:a.show]:
        print(f'  {n}: ' + '; '.join(what))
    if len(differing) > a.show:
        print(f'  ... and {len(differing) - a.show} more')
    if len(done) < len(names):
        print(f'stopped after the first difference; {len(names) - len(done)} files not run '
              f'(--keep-going runs them all)')
    if a.report_stderr:
        stderr_diff = [n for n, r in done if r[2]]
        print(f'standard error differs on {len(stderr_diff)} files'
              + (': ' + ', '.join(stderr_diff[:a.show]) if stderr_diff else ''))

    # Exit codes and console markers (of the old build) per family of file names.
    families = collections.defaultdict(list)
    for n, r in done:
        families[n.split('-')[0] if '-' in n else 'all'].append(r)
    if len(families) > 1:
        families['all'] = [r for _, r in done]
    for fam, rs in families.items():
        old_codes = collections.Counter(r[0][0] for r in rs)
        new_codes = collections.Counter(r[0][1] for r in rs)
        for label, codes in (('old', old_codes), ('new', new_codes)):
            if label == 'new' and codes == old_codes:
                continue
            hist = ', '.join(f'{c}: {codes[c]}' for c in sorted(codes, key=exit_key))
            print(f'{fam} ({len(rs)} files), exit codes of {label}: {hist}')
        marks = ', '.join(f'{m}: {sum(m in r[3] for r in rs)}' for m in MARKERS)
        print(f'{fam}, consoles with {marks}')
    sys.exit(1 if differing else 0)


if __name__ == '__main__':
    main()
