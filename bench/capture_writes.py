#!/usr/bin/env python3
"""Captures what one run of gustlife writes, write by write, as a C header for the floor program
of the whole-run benchmark (bench/minimal_run.c).

  bench/capture_writes.py GUSTLIFE ANSWERS OUT_HEADER

Runs GUSTLIFE in a temporary folder with ANSWERS as its standard input and one end of a
SOCK_SEQPACKET socket pair as its standard output, so that every write of the console arrives as
one message of its own, and reads kavrel.out after the run. The header holds the console bytes,
the size of each console write in order and the report bytes. A console write that does not end
with CR LF is a prompt, after which the program reads an answer; there must be 17.
"""
import os, socket, subprocess, sys, tempfile

QUESTIONS = 17


def c_string(data):
    """data as C string literals of at most 76 bytes each, escaped octally where needed."""
    out, line = [], ''
    for b in data:
        c = chr(b)
        if c in '"\\?':  # '?' too: no trigraphs
            piece = '\\' + c
        elif 0x20 <= b < 0x7f:
            piece = c
        else:  # three octal digits always end the escape
            piece = '\\%03o' % b
        if len(line) + len(piece) > 76:
            out.append('"%s"' % line)
            line = ''
        line += piece
    out.append('"%s"' % line)
    return '\n    '.join(out)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    exe, answers, header = sys.argv[1:]
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    with tempfile.TemporaryDirectory() as d, open(answers, 'rb') as stdin:
        p = subprocess.Popen([os.path.abspath(exe)], stdin=stdin, stdout=theirs.fileno(), cwd=d)
        theirs.close()
        writes = []
        while True:
            m = ours.recv(1 << 20)
            if not m:
                break
            writes.append(m)
        if p.wait() != 0:
            sys.exit('%s ended with %d on %s' % (exe, p.returncode, answers))
        with open(os.path.join(d, 'kavrel.out'), 'rb') as f:
            report = f.read()
    prompts = sum(not w.endswith(b'\r\n') for w in writes)
    if prompts != QUESTIONS:
        sys.exit('%d console writes without a line end, not %d prompts' % (prompts, QUESTIONS))
    console = b''.join(writes)
    with open(header, 'w') as h:
        h.write('// Made by bench/capture_writes.py from a run of gustlife on %s.\n'
                % os.path.basename(answers))
        h.write('static const char kConsole[] =\n    %s;\n' % c_string(console))
        h.write('static const unsigned kConsoleWrites[] = {%s};\n'
                % ', '.join(str(len(w)) for w in writes))
        h.write('static const char kReport[] =\n    %s;\n' % c_string(report))


if __name__ == '__main__':
    main()
