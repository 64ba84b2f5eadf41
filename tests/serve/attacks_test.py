"""Attacks on the running server through raw sockets on the loopback range, each with an honest
client asking beside it: header floods with the server's memory measured, slow clients from one
address while another is served, cut and oversize bodies, connections past every bound,
half-closed and pipelining clients, a client that never reads a large batch, SIGHUP in the middle
of requests. Every attack is bounded in connections and seconds."""
import json
import os
import re
import select
import signal
import socket
import subprocess
import threading
import time
import unittest

from serving import SECURITY, Honest, Server, example, form_body, read_answer, rss_kib, status_of

BUILD = os.environ["GUSTLIFE_BUILD"]
# Under the address sanitizer freed memory stays in its quarantine: no bound on the resident size.
MEMORY_BOUND = not os.environ.get("GUSTLIFE_NO_MEMORY_BOUND")
FLIGHT = json.dumps(example()).encode()


def polling_threads(pid):
    """How many of a process's threads wait in poll() now."""
    count = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/wchan" % (pid, task), encoding="ascii") as f:
                count += f.read().strip() in ("do_sys_poll", "poll_schedule_timeout")
        except OSError:
            pass
    return count


def warm(server, threads):
    """Every connection thread used once, and at the same time, so that what is measured after is
    the attack's: `threads` requests held open before their last byte occupy a thread each
    (a thread serves one connection at a time), so none can be served by a thread that already
    served another. The allocator's arenas that threads create when they first meet at once are
    then made before the measure, not during the attack."""
    data = (b"POST /api/v1/calculate HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
            b"Content-Length: %d\r\n\r\n" % len(FLIGHT)) + FLIGHT
    at_rest = polling_threads(server.proc.pid)
    held = [server.connect() for _ in range(threads)]
    for s in held:
        s.sendall(data[:-1])
    # A thread that took a connection waits in poll() for its last byte; an idle one on its
    # condition variable.
    deadline = time.monotonic() + 10
    while polling_threads(server.proc.pid) < at_rest + threads and time.monotonic() < deadline:
        time.sleep(0.02)
    for s in held:
        s.sendall(data[-1:])
    answers = [read_answer(s) for s in held]
    for s in held:
        s.close()
    assert [status_of(a) for a in answers] == [200] * threads, answers


class AttackTest(unittest.TestCase):
    def test_a_header_flood_is_431_and_its_memory_given_back(self):
        with Server(BUILD, "--threads", "4") as server:
            warm(server, 4)
            before = rss_kib(server.proc.pid)
            honest = Honest(server)
            honest.start()
            answers = []

            def flood():
                s = server.connect()
                s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n")
                try:
                    for _ in range(2000):
                        s.sendall(b"X-Filler: " + b"y" * 60 + b"\r\n")
                except OSError:
                    pass
                answers.append(read_answer(s))
                s.close()

            floods = [threading.Thread(target=flood) for _ in range(3)]
            for t in floods:
                t.start()
            for t in floods:
                t.join(30)
            # Many lines of a few bytes: the lines' own bound.
            lines = server.raw(b"GET / HTTP/1.1\r\n" + b"A:b\r\n" * 150 + b"\r\n")
            honest.stop()
            after = rss_kib(server.proc.pid)
            self.assertEqual([status_of(a) for a in answers], [431] * 3)
            self.assertEqual(status_of(lines), 431)
            self.assertIn("строк заголовков".encode(), lines)
            for name in SECURITY:
                self.assertIn(name, answers[0])
            self.assertEqual(honest.failures, [])
            if MEMORY_BOUND:
                self.assertLess(after, 1.2 * before, (before, after))
        self.assertIn("- - 431 ", server.log)

    def test_slow_clients_of_one_address_leave_another_served(self):
        with Server(BUILD, "--threads", "8", "--per-client", "4", "--request-timeout", "2") as server:
            honest = Honest(server, "127.0.0.2")
            honest.start()
            slow = [server.connect() for _ in range(30)]
            refused = 0
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline:
                for s in list(slow):
                    try:
                        s.send(b"G")
                    except OSError:
                        slow.remove(s)
                ready, _, _ = select.select(slow, [], [], 0.2)
                for s in ready:
                    answer = read_answer(s, 1)
                    if status_of(answer) == 503:
                        refused += 1
                        self.assertIn(b"\r\nRetry-After: 1\r\n", answer)
                    slow.remove(s)
                    s.close()
            for s in slow:
                s.close()
            honest.stop()
            self.assertEqual(refused, 26)  # the address's four are served, dropped at 2 s
            self.assertEqual(honest.failures, [])
            self.assertGreater(honest.answered, 10)
            self.assertLess(honest.slowest, 1.0)
        self.assertIn(" 408 ", server.log)

    def test_a_body_cut_short_is_never_calculated(self):
        with Server(BUILD, "--request-timeout", "2") as server:
            body = form_body(example(SN1="80"))
            cut = body[:body.index(b"SN1=") + 5]  # "SN1=8"
            head = (b"POST /flight HTTP/1.1\r\nHost: x\r\nContent-Type: "
                    b"application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n" % len(body))
            # The client closes its side: 400 at once.
            s = server.connect()
            s.sendall(head + cut)
            s.shutdown(socket.SHUT_WR)
            answer = read_answer(s)
            s.close()
            self.assertEqual(status_of(answer), 400)
            self.assertIn("короче объявленного".encode(), answer)
            # The client waits: 408 at the deadline.
            s = server.connect()
            start = time.monotonic()
            s.sendall(head + cut)
            answer = read_answer(s)
            s.close()
            self.assertEqual(status_of(answer), 408)
            self.assertLess(time.monotonic() - start, 3.5)
            # A JSON flight with a Content-Length past its end.
            s = server.connect()
            s.sendall(b"POST /api/v1/calculate HTTP/1.1\r\nHost: x\r\nContent-Type: "
                      b"application/json\r\nContent-Length: %d\r\n\r\n" % (len(FLIGHT) + 10)
                      + FLIGHT)
            s.shutdown(socket.SHUT_WR)
            answer = read_answer(s)
            s.close()
            self.assertEqual(status_of(answer), 400)
            self.assertIn(b"application/json", answer)
            # A chunked body that ends before its last chunk.
            s = server.connect()
            s.sendall(b"POST /flight HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                      b"Content-Type: application/x-www-form-urlencoded\r\n\r\n"
                      b"%x\r\n" % len(cut) + cut + b"\r\n")
            s.shutdown(socket.SHUT_WR)
            self.assertEqual(status_of(read_answer(s)), 400)
            s.close()
        self.assertNotIn("POST /flight 200", server.log)
        self.assertNotIn("POST /api/v1/calculate 200", server.log)

    def test_a_body_over_its_limit_by_one_chunk_is_413(self):
        # The form's limit is 64 KiB: four chunks of 16 KiB are within it, a fifth of one byte is
        # past it.
        with Server(BUILD) as server:
            def chunked(sizes):
                return (b"POST /flight HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                        b"Content-Type: application/x-www-form-urlencoded\r\n\r\n"
                        + b"".join(b"%x\r\n" % n + b"a" * n + b"\r\n" for n in sizes) + b"0\r\n\r\n")

            self.assertEqual(status_of(server.raw(chunked([16384] * 4))), 422)
            answer = server.raw(chunked([16384] * 4 + [1]))
            self.assertEqual(status_of(answer), 413)
            self.assertIn("64 КиБ".encode(), answer)

    def test_oversize_bodies_get_their_413_read_under_concurrency(self):
        with Server(BUILD, "--threads", "8", "--per-client", "200") as server:
            honest = Honest(server, "127.0.0.2")
            honest.start()
            results = []
            body = b"a" * (1024 * 1024)

            def post(k):
                try:
                    s = server.connect(timeout=20)
                    chunked = k % 2 == 1
                    if chunked:
                        head = (b"POST /flight HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                                b"Content-Type: application/x-www-form-urlencoded\r\n\r\n")
                        data = head + b"%x\r\n" % len(body) + body + b"\r\n0\r\n\r\n"
                    else:
                        data = (b"POST /flight HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n"
                                b"Content-Type: application/x-www-form-urlencoded\r\n\r\n"
                                % len(body)) + body
                    s.sendall(data)
                    results.append(status_of(read_answer(s, 20)))
                    s.close()
                except OSError as e:
                    results.append(repr(e))

            posts = [threading.Thread(target=post, args=(k,)) for k in range(100)]
            for t in posts:
                t.start()
            for t in posts:
                t.join(60)
            honest.stop()
            self.assertEqual(results, [413] * 100)
            self.assertEqual(honest.failures, [])

    def test_every_connection_past_the_bounds_is_answered(self):
        with Server(BUILD, "--threads", "2", "--connections", "20", "--per-client", "20") as server:
            honest = Honest(server)
            sockets = []
            for _ in range(400):
                s = server.connect()
                s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                sockets.append(s)
            statuses = {}
            for s in sockets:
                answer = read_answer(s, 15)
                statuses[status_of(answer)] = statuses.get(status_of(answer), 0) + 1
                if status_of(answer) == 503:
                    self.assertIn(b"\r\nRetry-After: 1\r\n", answer)
                    for name in SECURITY:
                        self.assertIn(name, answer)
                s.close()
            self.assertEqual(sum(statuses.get(k, 0) for k in (200, 503)), 400, statuses)
            self.assertGreaterEqual(statuses.get(200, 0), 20, statuses)
            honest.start()
            time.sleep(0.5)
            honest.stop()
            self.assertEqual(honest.failures, [])

    def test_a_half_closed_client_and_pipelined_requests_are_answered(self):
        with Server(BUILD) as server:
            s = server.connect()
            s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n")
            s.shutdown(socket.SHUT_WR)
            answer = read_answer(s)
            self.assertEqual(status_of(answer), 200)
            self.assertTrue(answer.endswith(b"\r\n\r\nok\n"))
            self.assertEqual(s.recv(10), b"")  # and then the server closes
            s.close()
            # Three requests at once: three answers in their order.
            s = server.connect()
            s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"
                      b"GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n"
                      b"POST /api/v1/calculate HTTP/1.1\r\nHost: x\r\nContent-Type: "
                      b"application/json\r\nContent-Length: %d\r\n\r\n" % len(FLIGHT) + FLIGHT)
            s.shutdown(socket.SHUT_WR)
            got = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                got += chunk
            s.close()
            self.assertEqual([int(m) for m in re.findall(rb"HTTP/1\.1 (\d{3}) ", got)],
                             [200, 404, 200])
            self.assertIn(b'"status":"ok"', got)

    def test_a_client_that_never_reads_a_large_batch_is_dropped(self):
        with Server(BUILD, "--threads", "8", "--write-timeout", "1") as server:
            warm(server, 8)
            before = rss_kib(server.proc.pid)
            honest = Honest(server, "127.0.0.2")
            honest.start()
            flights = json.dumps([example()] * 1000).encode()
            data = (b"POST /api/v1/batch?tables=all HTTP/1.1\r\nHost: x\r\nContent-Type: "
                    b"application/json\r\nContent-Length: %d\r\n\r\n" % len(flights)) + flights
            idle = []
            for _ in range(5):
                s = server.connect()
                s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                s.sendall(data)
                idle.append(s)
            deadline = time.monotonic() + 20
            while server.read_log().count(" cut ") < 5 and time.monotonic() < deadline:
                time.sleep(0.1)
            peak = rss_kib(server.proc.pid)
            for s in idle:
                s.close()
            honest.stop()
            time.sleep(0.3)
            after = rss_kib(server.proc.pid)
            self.assertEqual(server.read_log().count("POST /api/v1/batch 200 "), 5)
            self.assertEqual(server.read_log().count(" cut "), 5)
            self.assertEqual(honest.failures, [])
            # Streamed: nowhere near five whole documents (some 60 MB each) at once.
            if MEMORY_BOUND:
                self.assertLess(peak - before, 60 * 1024, (before, peak))
                self.assertLess(after, 1.2 * before, (before, after))

    def test_sighup_finishes_the_requests_in_flight_and_nohup_is_kept(self):
        with Server(BUILD, "--threads", "8") as server:
            flights = json.dumps([example()] * 1000).encode()
            results = []

            def batch():
                try:
                    results.append(server.post_json("/api/v1/batch?tables=all", flights)[0])
                except OSError as e:
                    results.append(repr(e))

            batches = [threading.Thread(target=batch) for _ in range(6)]
            for t in batches:
                t.start()
            deadline = time.monotonic() + 10
            while server.read_log().count("POST") == 0 and time.monotonic() < deadline:
                if "batch" in server.read_log():
                    break
                time.sleep(0.01)
            time.sleep(0.05)
            server.proc.send_signal(signal.SIGHUP)
            for t in batches:
                t.join(60)
            self.assertEqual(server.proc.wait(30), 0)
            self.assertEqual(results, [200] * 6)
            self.assertIn("получен SIGHUP", server.read_log())
        # Started with SIGHUP ignored, as nohup starts it: the signal changes nothing.
        hup = Server(BUILD)
        hup.preexec = lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN)
        with hup as server:
            server.proc.send_signal(signal.SIGHUP)
            time.sleep(0.3)
            self.assertIsNone(server.proc.poll())
            self.assertEqual(server.request("GET", "/healthz")[0], 200)
        self.assertEqual(hup.code, 0)

    def test_a_busy_port_is_said_plainly(self):
        with Server(BUILD) as server:
            env = dict(os.environ, LC_ALL="C.UTF-8")
            r = subprocess.run([os.path.join(BUILD, "gustlife-serve"), "--listen",
                                "127.0.0.1:%d" % server.port], stdin=subprocess.DEVNULL,
                               capture_output=True, env=env, timeout=20, check=False)
            self.assertEqual(r.returncode, 1)
            self.assertIn("порт %d уже занят" % server.port, r.stderr.decode())
            self.assertIn("--listen 127.0.0.1:%d" % (server.port + 1), r.stderr.decode())


if __name__ == "__main__":
    unittest.main()
