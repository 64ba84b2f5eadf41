"""Hostile clients on 127.0.0.1 (slow ones, oversize and malformed requests, more connections
than the bound) while an honest client keeps asking: the honest one is answered every time, the
hostile ones get a 4xx, a 503 or a closed connection, never a 500, and the server lives on."""
import os
import select
import socket
import threading
import time
import unittest

from serving import Honest, Server, status_of

BUILD = os.environ["GUSTLIFE_BUILD"]
THREADS = 6
TIMEOUT = 2  # seconds for a request to arrive whole


def slow_client(port, data, pause, results):
    """Sends `data` a byte at a time; records how long the server kept the connection."""
    s = socket.create_connection(("127.0.0.1", port), timeout=30)
    start = time.monotonic()
    try:
        for b in data:
            s.sendall(bytes([b]))
            time.sleep(pause)
        s.recv(65536)
    except OSError:
        pass
    finally:
        results.append(time.monotonic() - start)
        s.close()


class HostileTest(unittest.TestCase):
    def test_hostile_clients_while_an_honest_one_is_answered(self):
        with Server(BUILD, "--threads", str(THREADS), "--request-timeout", str(TIMEOUT)) as server:
            honest = Honest(server)
            honest.start()
            # Slow clients, fewer than the threads: each is dropped at its deadline.
            slow, threads = [], []
            for data in [b"GET / HTTP/1.1\r\nHost: x\r\n\r\n" * 4,
                         b"POST /flight HTTP/1.1\r\nHost: x\r\nContent-Length: 60\r\n"
                         b"Content-Type: application/x-www-form-urlencoded\r\n\r\n" + b"a" * 60]:
                t = threading.Thread(target=slow_client, args=(server.port, data, 0.25, slow))
                t.start()
                threads.append(t)
            # Oversize and malformed requests, each answered and closed.
            cases = [
                (b"POST /flight HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000000\r\n\r\n", 413),
                (b"POST /api/v1/calculate HTTP/1.1\r\nHost: x\r\nContent-Length: 2000000\r\n"
                 b"Content-Type: application/json\r\n\r\n", 413),
                (b"GET /" + b"a" * 10000 + b" HTTP/1.1\r\nHost: x\r\n\r\n", 414),
                (b"GARBAGE\r\n\r\n", 400),
                (b"GET / HTTP/1.1\r\nHost: x\r\nX: " + b"y" * 20000 + b"\r\n\r\n", 431),
                (b"\x00\xff\xfe\r\n\r\n", 400),
                (b"GET /\xd0\x88\x00 HTTP/1.1\r\nHost: x\r\n\r\n", None),
                (b"POST /flight HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                 b"Content-Type: application/x-www-form-urlencoded\r\n\r\n"
                 + b"".join(b"4000\r\n" + b"a" * 0x4000 + b"\r\n" for _ in range(5)) + b"0\r\n\r\n",
                 413),
                (b"DELETE / HTTP/1.1\r\nHost: x\r\n\r\n", None),
            ]
            for data, expected in cases:
                answer = server.raw(data)
                status = status_of(answer)
                if expected is not None:
                    self.assertEqual(status, expected, data[:60])
                self.assertNotEqual(status, 500, data[:60])
            for t in threads:
                t.join(30)
            # Its deadline, then the second that the server reads on after its answer.
            for held in slow:
                self.assertLess(held, TIMEOUT + 1 + 1.5)
            honest.stop()
            self.assertEqual(honest.failures, [])
            self.assertGreater(honest.answered, 20)
            self.assertLess(honest.slowest, 1.0)
            self.assertEqual(server.stop(), 0)
        self.assertNotIn(" 500 ", server.log)

    def test_connections_over_the_bound_get_503_and_the_server_recovers(self):
        with Server(BUILD, "--threads", "2", "--connections", "10", "--per-client", "10",
                    "--request-timeout", "3") as server:
            # Two connections served (their requests never end), eight waiting: the bound. The
            # three past it are answered 503 at once, whichever three they are.
            held = [socket.create_connection(("127.0.0.1", server.port)) for _ in range(2 + 8 + 3)]
            for s in held:
                s.sendall(b"GET / HTTP/1.1\r\n")
            answers = {s: b"" for s in held}
            deadline = time.monotonic() + 1.0
            while time.monotonic() < deadline:
                ready, _, _ = select.select(list(held), [], [], 0.1)
                for s in ready:
                    answers[s] += s.recv(65536)
            refused = [a for a in answers.values() if a]
            self.assertEqual(len(refused), 3, [a[:20] for a in answers.values()])
            for answer in refused:
                self.assertEqual(status_of(answer), 503)
                self.assertIn(b"\r\nRetry-After: 1\r\n", answer)
            for s in held:
                s.close()
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                try:
                    if server.request("GET", "/healthz", timeout=5)[0] == 200:
                        break
                except OSError:
                    pass
                time.sleep(0.1)
            self.assertEqual(server.request("GET", "/healthz")[0], 200)


if __name__ == "__main__":
    unittest.main()
