"""The running server over HTTP on 127.0.0.1: the form, the result page and its downloads against
the classic program's own bytes, the JSON API against the batch's schema, the errors, the log and
the stop."""
import html
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

import jsonschema

from serving import Server, example, form_body, run_classic

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import worked_page_test  # noqa: E402  (tests/, beside this folder)

BUILD = os.environ["GUSTLIFE_BUILD"]
SCHEMA = os.environ["GUSTLIFE_SCHEMA"]


def result_value(page, symbol):
    m = re.search(r'id="r-%s"[^>]*>([^<]*)<' % symbol, page)
    return m.group(1) if m else None


def field_message(page, symbol):
    m = re.search(r'id="e-%s"[^>]*>([^<]*)<' % symbol, page)
    return html.unescape(m.group(1)) if m else None


def field_value(page, symbol):
    m = re.search(r'name="%s" id="f-%s" value="([^"]*)"' % (symbol, symbol), page)
    return html.unescape(m.group(1)) if m else None


def download_links(page):
    return {m.group(1): html.unescape(m.group(2))
            for m in re.finditer(r'<a id="(d-[a-z0-9-]+)" href="([^"]+)"', page)}


class ServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(BUILD, "--threads", "8").__enter__()
        with open(SCHEMA, encoding="utf-8") as f:
            cls.schema = json.load(f)

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def test_every_response_carries_the_policy(self):
        for method, path in [("GET", "/"), ("GET", "/healthz"), ("GET", "/nowhere"),
                             ("POST", "/api/v1/calculate")]:
            status, headers, _ = self.server.request(method, path, b"" if method == "POST" else None)
            self.assertNotEqual(status, 500)
            self.assertEqual(headers["x-content-type-options"], "nosniff", path)
            self.assertIn("default-src 'none'", headers["content-security-policy"], path)
            self.assertNotIn("script-src", headers["content-security-policy"], path)

    def test_the_form_and_the_example(self):
        status, headers, body = self.server.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertEqual(headers["content-type"], "text/html; charset=utf-8")
        page = body.decode()
        self.assertNotIn("<script", page)
        self.assertIn('href="/?example"', page)
        self.assertEqual(field_value(page, "SKR"), "")
        page = self.server.request("GET", "/?example")[2].decode()
        self.assertEqual(field_value(page, "SKR"), "200")
        self.assertIn('id="f-PRM-2" checked', page)
        self.assertEqual(self.server.request("GET", "/healthz")[:1], (200,))

    def test_result_page_and_downloads_are_the_classic_bytes(self):
        answers = example(NAME="Петров", SN1="85")
        status, _, body = self.server.post_form(answers)
        self.assertEqual(status, 200)
        page = body.decode()
        links = download_links(page)
        files = {}
        for name, href in links.items():
            status, headers, files[name] = self.server.request("GET", href)
            self.assertEqual(status, 200, name)
            self.assertTrue(headers["content-disposition"].startswith("attachment; filename="), name)
        answers_file = files["d-answers"]
        self.assertEqual(answers_file.decode("cp866").split("\r\n")[:17], list(answers.values()))
        console, report = run_classic(BUILD, answers_file)
        self.assertEqual(files["d-kavrel"], report)
        self.assertEqual(files["d-kavrel-utf8"], report.decode("cp866").encode("utf-8"))
        # The page's results are the console's.
        tres = result_value(page, "TRES")
        self.assertRegex(tres, r"^\d+$")
        self.assertIn(tres, console.decode("cp866"))
        # The worked calculation is on the web page too, each step agreeing with its numbers.
        self.assertEqual(worked_page_test.check_text(page, "the web page"), [])
        # The CSV row is the batch's row of the same answers file.
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "Петров.txt")
            with open(path, "wb") as f:
                f.write(answers_file)
            batch = subprocess.run([os.path.join(BUILD, "gustlife"), "batch", path],
                                   capture_output=True, check=True).stdout.decode()
            # The figures to download are the program's figures of the same answers, byte for
            # byte, the SVGs drawn by cairo with the PNGs' letters as the program draws them.
            subprocess.run([os.path.join(BUILD, "gustlife"), "--answers", path, "--figures",
                            "f"], cwd=d, stdin=subprocess.DEVNULL, capture_output=True,
                           check=True)
            drawn = {}
            for name in os.listdir(os.path.join(d, "f")):
                with open(os.path.join(d, "f", name), "rb") as f:
                    drawn[name] = f.read()
        row, expected = files["d-csv"].decode().splitlines(), batch.splitlines()
        self.assertEqual(row[0], expected[0])
        self.assertEqual(row[1].split(",")[1:], expected[1].split(",")[1:])
        for figure in ["profile", "exceedance", "damage", "sn-curve", "gag-search"]:
            self.assertTrue(files["d-%s-png" % figure] == drawn[figure + ".png"], figure)
            self.assertTrue(files["d-%s-svg" % figure] == drawn[figure + ".svg"], figure)
        self.assertEqual(self.server.request("GET", "/download/nothing.png?" +
                                             urllib.parse.urlencode(answers))[0], 404)

    def test_typed_text_is_escaped_on_the_result_page_and_in_the_figures(self):
        answers = example(NAME="<b>Сидоров</b>", TPS="<i>x'\"</i>")
        status, _, body = self.server.post_form(answers)
        self.assertEqual(status, 200)
        page = body.decode()
        for raw in ("<b>Сидоров", "<i>x"):
            self.assertNotIn(raw, page)
        self.assertIn("&lt;b&gt;Сидоров&lt;/b&gt;", page)
        self.assertIn("&lt;i&gt;x'&quot;&lt;/i&gt;", page)
        links = download_links(page)
        for name in ("d-profile-svg", "d-damage-svg"):
            status, headers, svg = self.server.request("GET", links[name])
            self.assertEqual(status, 200)
            self.assertEqual(headers["content-type"], "image/svg+xml")
            for raw in (b"<b>", b"<i>", b"</i>"):
                self.assertNotIn(raw, svg, name)
            # The figure draws the texts as glyphs and keeps them, escaped, in its <desc>.
            self.assertIn("&lt;i&gt;x'\"&lt;/i&gt; · &lt;b&gt;Сидоров&lt;/b&gt;".encode(), svg, name)
        # The file name drops the slash ("</b>" would name a folder) and offers the rest.
        status, headers, _ = self.server.request("GET", links["d-answers"])
        self.assertEqual(headers["content-disposition"],
                         "attachment; filename=\"_b_________b_.txt\"; filename*=UTF-8''"
                         "%3Cb%3E%D0%A1%D0%B8%D0%B4%D0%BE%D1%80%D0%BE%D0%B2%3Cb%3E.txt")

    def test_a_typo_comes_back_beside_its_field_with_every_value_kept(self):
        answers = example(GO0="1,5", SKR="0", NAME="<b>Сидоров</b>")
        status, _, body = self.server.post_form(answers)
        self.assertEqual(status, 422)
        page = body.decode()
        self.assertIn("десятичная точка", field_message(page, "GO0"))
        self.assertIn("больше 0", field_message(page, "SKR"))
        self.assertIsNone(field_message(page, "VC"))
        for symbol, value in answers.items():
            if symbol != "PRM":
                self.assertEqual(field_value(page, symbol), value, symbol)
        self.assertNotIn("<b>Сидоров", page)

    def test_hostile_answers_get_a_message_never_a_failure(self):
        cases = [
            (form_body(example(VC="9" * 300)), "VC", "длиннее 255"),
            (form_body(example(SN1="1e400")), "SN1", "вне диапазона"),
            (form_body(example(TNAB="NaN")), "TNAB", "нужно число"),
            ("NAME=%88%A2%A0&".encode() + form_body(example()).split(b"&", 1)[1], "NAME",
             "UTF-8"),
            (form_body(example()) + b"&HC=11", "HC", "2 раза"),
            (form_body(example()).replace(b"SKR=200&", b""), "SKR", "не передан"),
            (form_body(example(TKR="3\n4")), "TKR", "одной строкой"),
        ]
        for body, symbol, message in cases:
            status, _, page = self.server.request(
                "POST", "/", body, {"Content-Type": "application/x-www-form-urlencoded"})
            self.assertEqual(status, 422, symbol)
            self.assertIn(message, field_message(page.decode("utf-8"), symbol) or "", symbol)

    def test_api_calculate_is_the_batch_object(self):
        flight_schema = dict(self.schema, **{"$ref": "#/$defs/flight"})
        flight_schema.pop("required"), flight_schema.pop("properties")
        flight_schema.pop("additionalProperties"), flight_schema.pop("type")
        numbers = {k: (v if k in ("NAME", "DATE", "TPS") else json.loads(v))
                   for k, v in example().items()}
        for query, tables in [("", False), ("?tables=none", False), ("?tables=all", True)]:
            status, headers, body = self.server.post_json(
                "/api/v1/calculate" + query, json.dumps(numbers).encode())
            self.assertEqual(status, 200)
            self.assertEqual(headers["content-type"], "application/json; charset=utf-8")
            flight = json.loads(body)
            jsonschema.validate(flight, flight_schema)
            self.assertEqual(flight["status"], "ok")
            self.assertEqual("DN" in flight, tables)
        # The batch of the same answers gives the same object; a refused and an unread flight
        # keep their rows.
        flights = [numbers, dict(numbers, SKR=0), dict(numbers, GO0="1,5")]
        status, _, body = self.server.post_json("/api/v1/batch?tables=all",
                                                json.dumps(flights).encode())
        self.assertEqual(status, 200)
        document = json.loads(body)
        jsonschema.validate(document, self.schema)
        self.assertEqual([f["status"] for f in document["flights"]], ["ok", "refused", "error"])
        self.assertEqual(document["flights"][2]["error"]["code"], 106)
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "a.txt")
            with open(path, "w", encoding="ascii") as f:
                f.write("\n".join(example().values()) + "\n")
            subprocess.run([os.path.join(BUILD, "gustlife"), "batch", path, "--json",
                            os.path.join(d, "a.json")], capture_output=True, check=True)
            with open(os.path.join(d, "a.json"), encoding="utf-8") as f:
                expected = json.load(f)["flights"][0]
        got = document["flights"][0]
        for key in ("answers", "results", "regimes", "DN", "D", "curve"):
            self.assertEqual(got[key], expected[key], key)

    def test_api_errors(self):
        good = json.dumps({k: v for k, v in example().items()}).encode()
        cases = [
            ("/api/v1/calculate", b"{", "application/json", 400),
            ("/api/v1/calculate", b'{"NAME":"\xd0"}', "application/json", 400),
            ("/api/v1/calculate", good, "text/plain", 415),
            ("/api/v1/calculate?tables=some", good, "application/json", 400),
            ("/api/v1/calculate", b'{"SKR":1}', "application/json", 422),
            ("/api/v1/calculate", good.replace(b'"SKR": "200"', b'"SKR": 0'), "application/json", 422),
            ("/api/v1/calculate", good.replace(b'"SKR": "200"', b'"SKR": 1e400'), "application/json", 422),
            ("/api/v1/calculate", b" " * (1024 * 1024 + 1), "application/json", 413),
            ("/api/v1/batch", b"[" + b",".join([good] * 1001) + b"]", "application/json", 422),
            ("/flight", b"a" * (64 * 1024 + 1), "application/x-www-form-urlencoded", 413),
            ("/flight", b"SKR=%4", "application/x-www-form-urlencoded", 400),
            ("/flight", b"SKR=1", "text/plain", 415),
        ]
        for path, body, kind, expected in cases:
            status, headers, answer = self.server.request("POST", path, body, {"Content-Type": kind})
            self.assertEqual(status, expected, (path, body[:40]))
            if path.startswith("/api/"):
                self.assertTrue(headers["content-type"].startswith("application/json"))
                self.assertTrue(json.loads(answer).get("error") or json.loads(answer).get("status"))


class LogTest(unittest.TestCase):
    def test_the_log_has_a_line_per_request_and_no_answer(self):
        # A server of its own, stopped before its log is read: every line of it is written.
        with Server(BUILD) as server:
            server.post_form(example(NAME="Секретов"))
            server.request("GET", "/?example&NAME=%D0%A1%D0%B5")
        self.assertEqual(server.code, 0)
        lines = [line for line in server.log.splitlines() if " gustlife serve: " not in line]
        self.assertEqual(len(lines), 2, server.log)
        # A request's line is written once its answer is sent, by the thread that served it: the
        # client may have its answer and the next request may be served and logged first.
        lines.sort(key=lambda line: " GET " in line)
        self.assertRegex(lines[0], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z POST /flight 200 \d+\.\dms complete \d+B$")
        self.assertRegex(lines[1], r"Z GET / 200 \d+\.\dms complete \d+B$")
        self.assertNotIn("Секретов", server.log)
        self.assertNotIn("%D0", server.log)


class StopTest(unittest.TestCase):
    def test_sigterm_finishes_the_request_in_flight_and_refuses_new_ones(self):
        with Server(BUILD) as server:
            flights = json.dumps([example()] * 1000).encode()
            result = {}

            def slow_request():
                result["answer"] = server.post_json("/api/v1/batch?tables=all", flights)

            t = threading.Thread(target=slow_request)
            t.start()
            time.sleep(0.3)
            server.proc.send_signal(15)
            t.join(60)
            self.assertEqual(server.proc.wait(30), 0)
            status, _, body = result["answer"]
            self.assertEqual(status, 200)
            self.assertEqual(len(json.loads(body)["flights"]), 1000)
            with self.assertRaises(OSError):
                server.request("GET", "/healthz", timeout=2)


if __name__ == "__main__":
    unittest.main()
