"""The server under test: started on 127.0.0.1 on a free port, stopped with SIGTERM; and the raw
HTTP of the attacks on it (tests/serve and bench/serve_attacks.py), read off the socket as it
came.

    with Server(build, "--threads", "4") as s:
        status, headers, body = s.request("GET", "/")
        c = s.connect("127.0.0.2")
        c.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n")
        answer, how = read_response(c)      # how: "answer", "closed", "reset" or "timeout"
        status_of(answer)                   # 200
    s.log    # its standard error, every line
    s.code   # its exit code
"""
import http.client
import json
import os
import re
import signal
import socket
import subprocess
import tempfile
import threading
import time
import urllib.parse

SYMBOLS = "NAME DATE TPS SKR CYA GO0 GOK HC VC TNAB TKR TCN NNAD NYEXP KEF PRM SN1".split()
EXAMPLE = ["Ivanov", "22.12.2026", "Tu-154", "200", "5", "100", "70", "10", "800", "0.5", "3",
           "0.5", "4", "2.5", "3", "2", "80"]


def example(**changes):
    """The example flight's answers by symbol, with some changed."""
    answers = dict(zip(SYMBOLS, EXAMPLE))
    answers.update(changes)
    return answers


def form_body(answers):
    return urllib.parse.urlencode(answers).encode()


# The headers every response carries, a refusal past the bounds among them.
SECURITY = [b"Content-Security-Policy", b"X-Content-Type-Options", b"Referrer-Policy",
            b"X-Frame-Options", b"Cache-Control"]


def post_request(path, body, content_type="application/json"):
    """The bytes of a POST with its Content-Length."""
    return (b"POST %s HTTP/1.1\r\nHost: x\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n"
            % (path.encode(), content_type.encode(), len(body))) + body


def status_of(answer):
    """The status of a response's bytes; None when they are not one."""
    m = re.match(rb"HTTP/1\.1 (\d{3}) ", answer)
    return int(m.group(1)) if m else None


def read_response(s, timeout=10):
    """Reads one response whole (by its Content-Length, or chunked to its last chunk), or what
    came before the server closed, reset or went silent for `timeout` seconds: (bytes, how), how
    one of "answer", "closed", "reset", "timeout"."""
    s.settimeout(timeout)
    out = b""
    try:
        while True:
            head, sep, rest = out.partition(b"\r\n\r\n")
            if sep:
                m = re.search(rb"\r\ncontent-length: *(\d+)", head, re.I)
                if m and len(rest) >= int(m.group(1)):
                    return out, "answer"
                if re.search(rb"\r\ntransfer-encoding: *chunked", head, re.I) and \
                        rest.endswith(b"0\r\n\r\n"):
                    return out, "answer"
            chunk = s.recv(65536)
            if not chunk:
                return out, "closed"
            out += chunk
    except ConnectionResetError:
        return out, "reset"
    except socket.timeout:
        return out, "timeout"


def read_answer(s, timeout=10):
    """The bytes of read_response."""
    return read_response(s, timeout)[0]


def rss_kib(pid):
    """A process's resident memory (VmRSS) in KiB."""
    with open("/proc/%d/status" % pid, encoding="ascii") as f:
        return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))


class Server:
    def __init__(self, build, *args, program="gustlife-serve"):
        self.build = build
        self.args = list(args)
        self.log = ""
        self.code = None
        self.preexec = None  # run in the child before the server starts (signal dispositions)
        # The server's program in `build`, or the server as gustlife starts it: ["gustlife",
        # "--lang", "en", "serve"].
        self.command = [program]

    def __enter__(self):
        self.err = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(
            [os.path.join(self.build, self.command[0]), *self.command[1:], "--listen", "127.0.0.1:0",
             *self.args],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.err,
            preexec_fn=self.preexec)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            self.err.seek(0)
            m = re.search(rb"http://127\.0\.0\.1:(\d+)/", self.err.read())
            if m:
                self.port = int(m.group(1))
                return self
            if self.proc.poll() is not None:
                break
            time.sleep(0.02)
        self.proc.kill()
        raise RuntimeError("the server did not start: " + self.read_log())

    def read_log(self):
        self.err.seek(0)
        return self.err.read().decode("utf-8", "replace")

    def stop(self, timeout=30):
        if self.code is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.code = self.proc.wait(timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.code = self.proc.wait()
            self.log = self.read_log()
        return self.code

    def __exit__(self, *exc):
        self.stop()
        self.err.close()

    def connection(self, timeout=30):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)

    def request(self, method, path, body=None, headers=None, timeout=30):
        c = self.connection(timeout)
        try:
            c.request(method, path, body=body, headers=headers or {})
            r = c.getresponse()
            return r.status, {k.lower(): v for k, v in r.getheaders()}, r.read()
        finally:
            c.close()

    def post_form(self, answers, path="/flight"):
        return self.request("POST", path, form_body(answers),
                            {"Content-Type": "application/x-www-form-urlencoded"})

    def post_json(self, path, body):
        return self.request("POST", path, body, {"Content-Type": "application/json"})

    def connect(self, source="127.0.0.1", timeout=10):
        """A connection of its own from `source` (any address of 127.0.0.0/8)."""
        return socket.create_connection(("127.0.0.1", self.port), timeout=timeout,
                                        source_address=(source, 0))

    def raw(self, data, timeout=10):
        """Sends bytes as they are on a connection of its own; what comes back: one response, or
        what came until the connection closed."""
        return self.exchange(data, timeout=timeout)[0]

    def exchange(self, data, source="127.0.0.1", timeout=10):
        """Sends bytes on a connection of its own from `source` and reads one response: (bytes,
        how) as read_response says, how the error's name when none could be sent."""
        try:
            s = self.connect(source, timeout)
        except OSError as e:
            return b"", type(e).__name__
        try:
            try:
                s.sendall(data)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return read_response(s, timeout)
        except OSError as e:
            return b"", type(e).__name__
        finally:
            s.close()


class Honest(threading.Thread):
    """A student beside an attack: asks each of `asks` (the bytes of a request; /healthz and the
    API's flight by default) on a connection of its own from `source`, again and again until
    stopped, `pause` seconds apart; keeps every failure (a status other than 200, or what
    happened), the answers and the slowest."""

    HEALTHZ = b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"

    def __init__(self, server, source="127.0.0.1", asks=None, pause=0.02):
        super().__init__(daemon=True)
        self.server, self.source, self.pause = server, source, pause
        self.asks = asks or [self.HEALTHZ, post_request("/api/v1/calculate",
                                                        json.dumps(example()).encode())]
        self.failures, self.answered, self.slowest = [], 0, 0.0
        self.stopping = threading.Event()

    def run(self):
        while not self.stopping.is_set():
            for data in self.asks:
                start = time.monotonic()
                answer, how = self.server.exchange(data, self.source)
                self.slowest = max(self.slowest, time.monotonic() - start)
                if status_of(answer) == 200:
                    self.answered += 1
                else:
                    self.failures.append(status_of(answer) or how)
            time.sleep(self.pause)

    def stop(self):
        self.stopping.set()
        self.join(30)


def run_classic(build, answers_bytes, *args):
    """gustlife -i answers.txt in a folder of its own: (console, kavrel.out bytes)."""
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "answers.txt"), "wb") as f:
            f.write(answers_bytes)
        r = subprocess.run([os.path.join(build, "gustlife"), "-i", "answers.txt", *args], cwd=d,
                           stdin=subprocess.DEVNULL, capture_output=True, check=False)
        with open(os.path.join(d, "kavrel.out"), "rb") as f:
            return r.stdout, f.read()
