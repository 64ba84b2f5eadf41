"""The server under test: started on 127.0.0.1 on a free port, stopped with SIGTERM.

    with Server(build, "--threads", "4") as s:
        status, headers, body = s.request("GET", "/")
    s.log    # its standard error, every line
    s.code   # its exit code
"""
import http.client
import os
import re
import signal
import socket
import subprocess
import tempfile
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


class Server:
    def __init__(self, build, *args):
        self.build = build
        self.args = list(args)
        self.log = ""
        self.code = None
        self.preexec = None  # run in the child before the server starts (signal dispositions)
        # The server as gustlife starts it: ["gustlife", "--lang", "en", "serve"].
        self.command = ["gustlife-serve"]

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

    def raw(self, data, timeout=10):
        """Sends bytes as they are on a connection of its own; what comes back: one response, or
        what came until the connection closed."""
        s = socket.create_connection(("127.0.0.1", self.port), timeout=timeout)
        try:
            try:
                s.sendall(data)
            except (BrokenPipeError, ConnectionResetError):
                pass
            out = b""
            while True:
                head, sep, rest = out.partition(b"\r\n\r\n")
                m = re.search(rb"\r\ncontent-length: *(\d+)", head, re.I)
                if sep and m and len(rest) >= int(m.group(1)):
                    return out
                chunk = s.recv(65536)
                if not chunk:
                    return out
                out += chunk
        except (ConnectionResetError, socket.timeout):
            return out
        finally:
            s.close()


def run_classic(build, answers_bytes, *args):
    """gustlife -i answers.txt in a folder of its own: (console, kavrel.out bytes)."""
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "answers.txt"), "wb") as f:
            f.write(answers_bytes)
        r = subprocess.run([os.path.join(build, "gustlife"), "-i", "answers.txt", *args], cwd=d,
                           stdin=subprocess.DEVNULL, capture_output=True, check=False)
        with open(os.path.join(d, "kavrel.out"), "rb") as f:
            return r.stdout, f.read()
