#!/usr/bin/python3
"""The attacks of one hostile or unlucky student on the lab server, measured: each against a
fresh gustlife-serve on 127.0.0.1 (a free port, its default bounds), with an honest client asking
from 127.0.0.2 where it says so. Prints one line per attack with what the clients got and the
server's memory (VmRSS) before, at its peak and after.

    bench/serve_attacks.py BUILD/gustlife-serve [ATTACK...]

Attacks: headers slow batch cut oversize queue http11 sighup (all when none is named). The
figures of docs/server.md are this program's, for the build before the new HTTP layer and after.
The server, its raw HTTP and the honest client are tests/serve/serving.py's, as the attack tests'.
"""
import collections
import json
import os
import resource
import signal
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "serve"))
from serving import (SECURITY, Honest, Server, example, form_body, post_request,  # noqa: E402
                     read_response, rss_kib, status_of)

EXAMPLE = example()
FORM = form_body(EXAMPLE)
API = post_request("/api/v1/calculate", json.dumps(EXAMPLE).encode())


def rss(s):
    return rss_kib(s.proc.pid) / 1024


def request(s, data, source="127.0.0.1", timeout=10):
    """The status of one request's answer (None for none) and how its reading ended."""
    answer, how = s.exchange(data, source, timeout)
    return status_of(answer), how


def honest(s):
    """The honest client of 127.0.0.2: the API's flight every 50 ms."""
    h = Honest(s, "127.0.0.2", asks=[API], pause=0.05)
    h.start()
    return h


def honest_said(h):
    h.stop()
    return "honest %d ok (slowest %.2f s), failed %s" % (
        h.answered, h.slowest, dict(collections.Counter(map(str, h.failures))) or 0)


def warm(s):
    """Honest traffic first, as a class makes it: every connection thread and its memory in use
    once (32 clients at once, each a flight and a batch of ten with tables), so that the memory
    before an attack is the server's at work, not at its start."""
    batch = post_request("/api/v1/batch?tables=all", json.dumps([EXAMPLE] * 10).encode())

    def client(k):
        for _ in range(3):
            request(s, API, "127.0.3.%d" % (k + 1))
            request(s, batch, "127.0.3.%d" % (k + 1))

    clients = [threading.Thread(target=client, args=(k,)) for k in range(32)]
    for t in clients:
        t.start()
    for t in clients:
        t.join(60)
    time.sleep(1)


def attack_headers(s):
    """Three connections send header lines for 9 s."""
    warm(s)
    before = rss(s)
    h = honest(s)
    statuses, peak = [], [before]

    def flood():
        c = s.connect(timeout=20)
        c.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n")
        end = time.monotonic() + 9
        try:
            while time.monotonic() < end:
                c.sendall(b"X-Filler: " + b"y" * 1000 + b"\r\n")
                peak.append(rss(s))
            c.sendall(b"\r\n")
        except OSError:
            pass
        statuses.append(status_of(read_response(c, 20)[0]))
        c.close()

    floods = [threading.Thread(target=flood) for _ in range(3)]
    for t in floods:
        t.start()
    for t in floods:
        t.join(60)
    time.sleep(2)
    return "statuses %s; RSS %.0f -> peak %.0f -> %.0f MiB; %s" % (
        statuses, before, max(peak), rss(s), honest_said(h))


def attack_slow(s):
    """20 new connections a second from 127.0.0.1 for 20 s, each sending a byte a second (more
    than the default bounds of a 15-core machine hold); honest from 127.0.0.2."""
    h = honest(s)
    slow = {}  # connection -> when it last sent its byte
    end = time.monotonic() + 20
    opened = 0
    while time.monotonic() < end:
        while opened < (20 - (end - time.monotonic())) * 20 + 1:
            try:
                slow[s.connect()] = 0.0
            except OSError:
                pass
            opened += 1
        now = time.monotonic()
        for c, last in list(slow.items()):
            if now - last < 1:
                continue
            try:
                c.send(b"G")
                slow[c] = now
            except OSError:
                del slow[c]
        time.sleep(1 / 20)
    for c in slow:
        c.close()
    return "%s" % honest_said(h)


def attack_batch(s):
    """20 clients, each from an address of its own, post 1,000 flights with ?tables=all and
    never read."""
    warm(s)
    before = rss(s)
    h = honest(s)
    flights = json.dumps([EXAMPLE] * 1000).encode()
    data = (b"POST /api/v1/batch?tables=all HTTP/1.1\r\nHost: x\r\nContent-Type: "
            b"application/json\r\nContent-Length: %d\r\n\r\n" % len(flights)) + flights
    idle = []
    for k in range(20):
        c = s.connect("127.0.2.%d" % (k + 1), timeout=30)
        c.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        try:
            c.sendall(data)
        except OSError:
            pass
        idle.append(c)
    peak = before
    for _ in range(150):
        peak = max(peak, rss(s))
        time.sleep(0.1)
    for c in idle:
        c.close()
    time.sleep(3)
    logged = {}
    for line in s.read_log().splitlines():
        if "/api/v1/batch" in line:
            words = line.split()
            key = " ".join(words[3:4] + words[5:6])  # the status, and what was delivered
            logged[key] = logged.get(key, 0) + 1
    return "RSS %.0f -> peak %.0f -> %.0f MiB after; logged %s; %s" % (
        before, peak, rss(s), logged, honest_said(h))


def attack_cut(s):
    """A form cut after SN1=8 (meant 80); a JSON flight with too large a Content-Length."""
    cut = FORM[:FORM.index(b"SN1=") + 5]
    head = (b"POST /flight HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded"
            b"\r\nContent-Length: %d\r\n\r\n" % len(FORM))
    out = []
    c = s.connect()
    c.sendall(head + cut)
    c.shutdown(socket.SHUT_WR)
    answer = read_response(c)[0]
    c.close()
    out.append("form cut, sending side closed: %s%s" % (
        status_of(answer), " (a result page)" if b'id="r-TRES"' in answer else ""))
    c = s.connect(timeout=30)
    c.sendall(head + cut)
    answer = read_response(c, 30)[0]
    c.close()
    out.append("form cut, client waits: %s%s" % (
        status_of(answer), " (a result page)" if b'id="r-TRES"' in answer else ""))
    body = json.dumps(EXAMPLE).encode()
    c = s.connect()
    c.sendall(b"POST /api/v1/calculate HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
              b"Content-Length: %d\r\n\r\n" % (len(body) + 50) + body)
    c.shutdown(socket.SHUT_WR)
    out.append("JSON short of its length: %s" % status_of(read_response(c)[0]))
    c.close()
    return "; ".join(out)


def attack_oversize(s):
    """200 concurrent 1 MiB form posts."""
    h = honest(s)
    results = {}
    lock = threading.Lock()
    body = b"a" * (1024 * 1024)

    def post():
        status, how = request(s, b"POST /flight HTTP/1.1\r\nHost: x\r\nContent-Type: "
                              b"application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n"
                              % len(body) + body, timeout=30)
        with lock:
            key = str(status) if status else how
            results[key] = results.get(key, 0) + 1

    posts = [threading.Thread(target=post) for _ in range(200)]
    for t in posts:
        t.start()
    for t in posts:
        t.join(60)
    return "clients got %s; %s" % (results, honest_said(h))


def attack_queue(s):
    """3,000 connections opened at once, each asking /healthz."""
    conns = []
    for _ in range(3000):
        try:
            c = s.connect(timeout=30)
            c.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            conns.append(c)
        except OSError:
            pass
    results, secure = {}, 0
    for c in conns:
        answer, how = read_response(c, 30)
        key = str(status_of(answer)) if status_of(answer) else "closed unanswered (%s)" % how
        results[key] = results.get(key, 0) + 1
        if status_of(answer) == 503 and all(h in answer for h in SECURITY):
            secure += 1
        c.close()
    return "%s; 503 with every security header: %d" % (results, secure)


def attack_http11(s):
    """A half-closed client; three pipelined requests."""
    c = s.connect()
    c.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n")
    c.shutdown(socket.SHUT_WR)
    half = status_of(read_response(c, 5)[0])
    c.close()
    c = s.connect()
    c.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n" * 3)
    got = b""
    c.settimeout(3)
    try:
        while True:
            chunk = c.recv(65536)
            if not chunk:
                break
            got += chunk
    except OSError:
        pass
    c.close()
    return "half-closed: %s; pipelined: %d of 3 answered" % (half, got.count(b"HTTP/1.1 200"))


def attack_sighup(s):
    """24 batch requests in flight, then SIGHUP."""
    flights = json.dumps([EXAMPLE] * 300).encode()
    results = {}
    lock = threading.Lock()

    def post(k):
        # Each from an address of its own: a class, not one client past its share.
        status, how = request(s, b"POST /api/v1/batch?tables=all HTTP/1.1\r\nHost: x\r\n"
                              b"Content-Type: application/json\r\nContent-Length: %d\r\n\r\n"
                              % len(flights) + flights, "127.0.1.%d" % (k + 1), timeout=60)
        with lock:
            key = str(status) if status else how
            results[key] = results.get(key, 0) + 1

    posts = [threading.Thread(target=post, args=(k,)) for k in range(24)]
    for t in posts:
        t.start()
    time.sleep(0.15)
    s.proc.send_signal(signal.SIGHUP)
    for t in posts:
        t.join(60)
    code = s.proc.wait(30)
    return "in flight got %s; exit %s" % (results, code)


ATTACKS = ["headers", "slow", "batch", "cut", "oversize", "queue", "http11", "sighup"]


def main():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    program = os.path.abspath(sys.argv[1])
    for name in sys.argv[2:] or ATTACKS:
        s = Server(os.path.dirname(program), program=os.path.basename(program)).__enter__()
        try:
            line = globals()["attack_" + name](s)
        finally:
            code = s.stop()
            s.err.close()
        print("%-9s %s; exit %s" % (name, line, code), flush=True)


if __name__ == "__main__":
    main()
