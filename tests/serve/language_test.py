"""The web form in the language the browser asks for (Accept-Language), or that its switch names,
over HTTP on 127.0.0.1: the form, its messages and the result page's links in English, the typed
answers kept across the switch, and the classic Russian page for a browser that asks for nothing
else."""
import html
import json
import os
import pty
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serving import Server, example, form_body, read_response, status_of  # noqa: E402

BUILD = os.environ["GUSTLIFE_BUILD"]


class Served(unittest.TestCase):
    """One server, started with SERVER_ARGS, for all the tests of a class."""

    SERVER_ARGS = ()

    @classmethod
    def setUpClass(cls):
        cls.server = Server(BUILD, *cls.SERVER_ARGS).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)


class Language(Served):
    def get(self, path, accept=None):
        headers = {"Accept-Language": accept} if accept else {}
        status, _, body = self.server.request("GET", path, headers=headers)
        self.assertEqual(status, 200)
        return body.decode()

    def test_the_language_the_browser_asks_for(self):
        cases = [
            (None, "ru"), ("en", "en"), ("en-US,en;q=0.9,ru;q=0.8", "en"),
            ("ru-RU,ru;q=0.9,en;q=0.8", "ru"), ("de-DE,de;q=0.9,en;q=0.5", "en"),
            ("fr, ru;q=0.4, en;q=0.6", "en"), ("de", "ru"), ("EN-gb", "en"),
        ]
        for accept, expected in cases:
            with self.subTest(accept=accept):
                page = self.get("/", accept)
                self.assertIn('<html lang="%s">' % expected, page)
                if expected == "en":
                    self.assertIn(">Calculate</button>", page)
                    self.assertIn("4. Wing area, m²", page)
                    self.assertIn('name="lang" value="ru" id="lang-ru"', page)
                    self.assertNotRegex(re.sub(r'lang="ru">Русский', "", page), "[а-яА-Я]")
                else:
                    self.assertIn(">Рассчитать</button>", page)
                    self.assertIn('name="lang" value="en" id="lang-en"', page)

    def test_the_switch_keeps_the_typed_answers(self):
        typed = example(NAME="Smith", SKR="2,5")
        for lang, accept, word in (("en", "ru", "Calculate"), ("ru", "en", "Рассчитать")):
            with self.subTest(lang=lang):
                query = urllib.parse.urlencode(dict(typed, lang=lang))
                page = self.get("/?" + query, accept)
                self.assertIn(word, page)
                self.assertIn('value="Smith"', page)
                self.assertIn('value="2,5"', page)

    def test_messages_and_result_in_english(self):
        status, _, body = self.server.request(
            "POST", "/flight", form_body(dict(example(SKR="2,5", HC="-1"), lang="en")),
            {"Content-Type": "application/x-www-form-urlencoded", "Accept-Language": "ru"})
        page = body.decode()
        self.assertEqual(status, 422)
        self.assertIn("a decimal point needed, not a comma (for example 1.5)", page)
        self.assertIn("The answer to question 8 (cruise altitude) cannot be below 0.", page)
        self.assertIn("Correct the marked answers", page)
        # The same flight in each language, each its own page.
        status, _, english = self.server.request(
            "POST", "/flight", form_body(example()),
            {"Content-Type": "application/x-www-form-urlencoded", "Accept-Language": "en"})
        self.assertEqual(status, 200)
        english = english.decode()
        self.assertIn("← Change the answers", english)
        self.assertRegex(html.unescape(english), r'id="edit" href="/\?[^"]*&lang=en"')
        status, _, russian = self.server.post_form(example())
        self.assertEqual(status, 200)
        self.assertIn("← Изменить ответы", russian.decode())
        self.assertNotIn("Change the answers", russian.decode())

    def test_result_page_and_figures_in_english(self):
        pages = {}
        for accept in ("en", "ru"):
            status, _, body = self.server.request(
                "POST", "/flight", form_body(example(NAME="Иванов")),
                {"Content-Type": "application/x-www-form-urlencoded", "Accept-Language": accept})
            self.assertEqual(status, 200)
            pages[accept] = body.decode()
        english, russian = pages["en"], pages["ru"]
        self.assertIn("<h2>Worked calculation</h2>", english)
        self.assertIn("<h2>Ход расчета</h2>", russian)
        # The page's own texts are English; the typed name stays as typed.
        self.assertIn("Иванов", english)
        self.assertNotRegex(english.replace("Иванов", "").replace('lang="ru">Русский', ""),
                            "[а-яА-ЯёЁ]")
        cells = r'id="r-(\w+)">([^<]*)<'
        self.assertEqual(re.findall(cells, english), re.findall(cells, russian))
        query = urllib.parse.urlencode(dict(example(), lang="en"))
        status, _, svg = self.server.request("GET", "/download/sn-curve.svg?" + query)
        self.assertEqual(status, 200)
        self.assertIn("<title>S-N curve of the element", svg.decode())


class ServerLanguage(unittest.TestCase):
    def test_serve_lang_names_the_pages_language_where_the_request_names_none(self):
        with Server(BUILD, "--lang", "en") as server:
            for path, accept, lang in (("/", None, "en"), ("/", "ru", "ru"),
                                       ("/?lang=ru", None, "ru"), ("/nowhere", None, "en")):
                with self.subTest(path=path, accept=accept):
                    headers = {"Accept-Language": accept} if accept else {}
                    _, _, body = server.request("GET", path, headers=headers)
                    self.assertIn('<html lang="%s">' % lang, body.decode())
        with Server(BUILD) as server:
            for accept, lang, title in (("en", "en", "No such page"), (None, "ru", "Нет такой страницы")):
                with self.subTest(accept=accept):
                    headers = {"Accept-Language": accept} if accept else {}
                    status, _, body = server.request("GET", "/nowhere", headers=headers)
                    self.assertEqual(status, 404)
                    self.assertIn('<html lang="%s">' % lang, body.decode())
                    self.assertIn("<h1>%s</h1>" % title, body.decode())
            status, _, body = server.request("PUT", "/", headers={"Accept-Language": "en"})
            self.assertEqual(status, 405)
            self.assertIn("This address is not requested that way.", body.decode())

    def test_an_unknown_language_is_refused(self):
        run = subprocess.run([os.path.join(BUILD, "gustlife-serve"), "--lang", "de"],
                             capture_output=True, timeout=30)
        self.assertEqual(run.returncode, 64)
        self.assertIn(b"--lang", run.stderr)


def environment(**names):
    """The caller's environment without its language, with `names` set."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
    env.update(names)
    return env


def at_terminal(args, env):
    """What a program writes when its standard input and output are a terminal: (code, output)."""
    main, other = pty.openpty()
    try:
        run = subprocess.run(args, stdin=other, stdout=other, stderr=other, env=env, timeout=30)
        os.close(other)
        other = -1
        out = b""
        while True:
            try:
                chunk = os.read(main, 65536)
            except OSError:  # the terminal's other end closed: nothing more to read
                break
            if not chunk:
                break
            out += chunk
        return run.returncode, out.decode("utf-8", "replace")
    finally:
        if other >= 0:
            os.close(other)
        os.close(main)


class ServerOwnTexts(unittest.TestCase):
    """The server's help, usage lines and log in the language of --lang (before or after gustlife's
    subcommand), or of the environment at a terminal; Russian otherwise."""

    def test_help_and_usage_follow_lang_and_the_environment_at_a_terminal(self):
        serve = os.path.join(BUILD, "gustlife-serve")
        gustlife = os.path.join(BUILD, "gustlife")
        english_help, russian_help = "Usage:\n  gustlife serve [--listen ADDRESS:PORT]", "Использование:"
        english_usage = "gustlife serve: --threads: from 1 to 4096\nUsage: gustlife serve"
        russian_usage = "gustlife serve: --threads: от 1 до 4096\nИспользование: gustlife serve"
        utf8 = environment(LC_ALL="C.UTF-8")
        cases = [
            ([serve, "--lang", "en", "--help"], utf8, False, 0, english_help),
            ([serve, "--help"], environment(LC_ALL="C.UTF-8", LANGUAGE="en"), False, 0,
             russian_help),
            ([gustlife, "--lang", "en", "serve", "--threads", "0"], utf8, False, 64, english_usage),
            ([gustlife, "--lang=en", "serve", "--threads", "0"], utf8, False, 64, english_usage),
            ([gustlife, "serve", "--lang", "en", "--threads", "0"], utf8, False, 64, english_usage),
            ([gustlife, "--lang", "ru", "serve", "--threads", "0"], utf8, False, 64, russian_usage),
            ([gustlife, "serve", "--threads", "0"], utf8, False, 64, russian_usage),
            ([gustlife, "--lang", "de", "serve"], utf8, False, 64, "--lang: ru или en"),
            ([serve, "--help"], environment(LANG="en_GB.UTF-8"), True, 0, english_help),
            ([gustlife, "serve", "--threads", "0"], environment(LANG="en_GB.UTF-8"), True, 64,
             english_usage),
            ([serve, "--help"], environment(LANG="ru_RU.UTF-8"), True, 0, russian_help),
            ([serve, "--lang", "ru", "--help"], environment(LANG="en_GB.UTF-8"), True, 0,
             russian_help),
        ]
        for args, env, terminal, code, expected in cases:
            with self.subTest(args=args[1:], terminal=terminal, env=env.get("LANG")):
                if terminal:
                    got, out = at_terminal(args, env)
                    out = out.replace("\r\n", "\n")
                else:
                    run = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True,
                                         env=env, timeout=30)
                    got, out = run.returncode, (run.stdout + run.stderr).decode()
                self.assertEqual(got, code, out)
                self.assertIn(expected, out)
        # The Russian help as it is, every line of the English one as wide as the Russian's.
        run = subprocess.run([serve, "--help"], capture_output=True, env=utf8, timeout=30)
        russian = run.stdout.decode().splitlines()
        run = subprocess.run([serve, "--lang", "en", "--help"], capture_output=True, env=utf8,
                             timeout=30)
        english = run.stdout.decode()
        self.assertNotRegex(english, "[а-яА-ЯёЁ]")
        self.assertLessEqual(max(map(len, english.splitlines())), max(map(len, russian)))
        self.assertIn("не меньше 32", "\n".join(russian))

    def test_gustlife_lang_en_serve_serves_in_english(self):
        for command in (["gustlife", "--lang", "en", "serve"], ["gustlife", "serve", "--lang=en"]):
            with self.subTest(command=command[1:]):
                server = Server(BUILD)
                server.command = command
                with server:
                    status, _, body = server.request("GET", "/")
                    self.assertEqual(status, 200)
                    self.assertIn('<html lang="en">', body.decode())
                    _, _, body = server.request("GET", "/", headers={"Accept-Language": "ru"})
                    self.assertIn('<html lang="ru">', body.decode())
                server.stop()
                self.assertEqual(server.code, 0)
                self.assertRegex(server.log, r"gustlife serve: gustlife \S+ listening at "
                                 r"http://127\.0\.0\.1:\d+/ \(\d+ connections, \d+ figures at once; "
                                 r"up to 512 connections, up to 16 from one address\)\n")
                self.assertIn("gustlife serve: SIGTERM received: no new requests are taken, "
                              "those begun are finished\n", server.log)
                self.assertTrue(server.log.endswith(" gustlife serve: stopped\n"), server.log)
                self.assertNotRegex(server.log, "[а-яА-ЯёЁ]")
        with Server(BUILD) as server:
            pass
        self.assertIn(" слушает http://127.0.0.1:", server.log)
        self.assertIn("получен SIGTERM: новые запросы не принимаются, начатые завершаются\n",
                      server.log)
        self.assertTrue(server.log.endswith(" gustlife serve: остановлен\n"), server.log)


class ClientTexts(Served):
    """What a client is told besides the form: the refusals past the bounds (with their numbers)
    and the JSON API's errors, in the language its request asks for; Russian where it asks for
    none."""

    def api(self, path, body, accept):
        headers = {"Content-Type": "application/json"}
        if accept:
            headers["Accept-Language"] = accept
        status, _, answer = self.server.request("POST", path, body.encode(), headers)
        self.assertTrue(answer.startswith(b"{"), (status, answer[:200]))
        return status, json.loads(answer)

    def test_api_errors(self):
        flight = dict(example())
        cases = [
            ("/api/v1/calculate", '{"SKR": "x"}', 422, "no answer NAME (surname)",
             "нет ответа NAME (фамилия)"),
            ("/api/v1/calculate", json.dumps(dict(flight, ETA=4)), 422,
             'unknown key "ETA"; the keys are the answers\' symbols: NAME,',
             'неизвестный ключ "ETA"; ключи - символы ответов: NAME,'),
            ("/api/v1/calculate", json.dumps(dict(flight, SKR=[1])), 422,
             "answer SKR: a list, where a number or a string is needed",
             "ответ SKR: список, а нужна число или строка"),
            ("/api/v1/calculate", '{"NAME": "a", "NAME": "b"}', 422, "key NAME repeated",
             "ключ NAME повторен"),
            ("/api/v1/calculate", '{"SKR": 1e999}', 422,
             "answer SKR: the number 1e999 is outside the range of reals",
             "ответ SKR: число 1e999 вне диапазона вещественных чисел"),
            ("/api/v1/calculate", '{"SKR": ', 400, "the request's body is not JSON in UTF-8 "
             "(error at byte 9)", "тело запроса не JSON в кодировке UTF-8 (ошибка у байта 9)"),
            ("/api/v1/batch", "[" + ",".join(["{}"] * 1001) + "]", 422,
             "1001 flights, more than 1000 in one request",
             "полетов 1001, больше 1000 за один запрос"),
            ("/api/v1/batch", json.dumps([flight, dict(flight, PRM=None)]), 422,
             "flight 2: answer PRM: null, where a number or a string is needed",
             "полет 2: ответ PRM: null, а нужна число или строка"),
            ("/api/v1/batch", "{}", 422, "a list of flights is needed:",
             "нужен список полетов:"),
            ("/api/v1/calculate?tables=some", json.dumps(flight), 400,
             "parameter tables: all, summary or none", "параметр tables: all, summary или none"),
        ]
        for path, body, status, english, russian in cases:
            for accept, expected in (("en-GB,en;q=0.9", english), (None, russian),
                                     ("ru", russian)):
                with self.subTest(path=path, body=body[:40], accept=accept):
                    got, answer = self.api(path, body, accept)
                    self.assertEqual(got, status)
                    self.assertIn(expected, answer["error"])
        # ?lang=en names the language as the form's switch does; a JSON body names none.
        got, answer = self.api("/api/v1/calculate?lang=en", '{"lang": "en"}', "ru")
        self.assertIn("unknown key \"lang\"", answer["error"])
        got, answer = self.api("/api/v1/calculate", '{"lang": "en"}', None)
        self.assertIn("неизвестный ключ \"lang\"", answer["error"])

    def test_api_flight_causes(self):
        # A batch's flights are checked while the document is sent: in the request's language.
        body = json.dumps([example(), example(CYA="5,5"), example(NNAD="")])
        for accept, words in (("en", ["the answer to question", "no answer: a number is needed"]),
                              (None, ["ответ на вопрос", "нет ответа: нужно число"])):
            with self.subTest(accept=accept):
                status, answer = self.api("/api/v1/batch", body, accept)
                self.assertEqual(status, 200)
                causes = [f.get("error", {}).get("cause", "") for f in answer["flights"]]
                self.assertEqual(causes[0], "")
                self.assertTrue(causes[1].startswith(words[0] + " 5 ("), causes)
                self.assertTrue(causes[2].startswith(words[0] + " 13 ("), causes)
                self.assertIn(words[1], causes[2])

    def test_refusals_with_their_numbers(self):
        big = b"x" * (65 * 1024)
        for accept, expected in (("en", "The request is larger than 64 KiB."),
                                 (None, "Запрос больше 64 КиБ.")):
            with self.subTest(accept=accept):
                head = ("POST / HTTP/1.1\r\nHost: x\r\nContent-Type: "
                        "application/x-www-form-urlencoded\r\nContent-Length: %d\r\n" % len(big))
                if accept:
                    head += "Accept-Language: %s\r\n" % accept
                answer = self.server.raw(head.encode() + b"\r\n" + big)
                self.assertIn(b" 413 ", answer.split(b"\r\n")[0])
                self.assertIn(expected.encode(), answer)
        # The form's own messages beside the answers.
        status, _, body = self.server.request(
            "POST", "/flight", form_body({"NAME": "a", "SKR": "1", "SKR ": "2", "CYA": ""}),
            {"Content-Type": "application/x-www-form-urlencoded", "Accept-Language": "en"})
        self.assertEqual(status, 422)
        page = body.decode()
        self.assertIn('id="e-GO0" role="alert">no answer sent<', page)
        self.assertIn('id="e-CYA" role="alert">no answer: a number is needed, with a decimal '
                      'point: 1.5<', page)

    def test_busy_past_the_connections_of_one_address(self):
        # Refused before its request is read, a connection past --per-client is told in the
        # server's language (serve --lang), with the number.
        for lang, expected in (("en", "Too many connections to the server are open from your "
                                      "address (1)."),
                               ("ru", "С вашего адреса открыто слишком много соединений с "
                                      "сервером (1).")):
            with self.subTest(lang=lang), Server(BUILD, "--per-client", "1", "--lang", lang) as s:
                held = socket.create_connection(("127.0.0.1", s.port), timeout=10)
                try:
                    held.sendall(b"G")
                    answer = s.raw(b"GET / HTTP/1.1\r\nHost: x\r\nAccept-Language: ru\r\n\r\n")
                finally:
                    held.close()
                self.assertIn(b" 503 ", answer.split(b"\r\n")[0])
                self.assertIn(expected.encode(), answer)


def hidden(page):
    """The hidden fields of the exercise's answer form, in their order."""
    return [(k, html.unescape(v)) for k, v in
            re.findall(r'<input type="hidden" name="(\w+)" value="([^"]*)">', page)]


class PracticeInEnglish(Served):
    """The practice mode in the language the request asks for: the exercise's page, its verdicts
    and refusals in English, the language carried on by the answer form, and its switch asking the
    same step again in the other language with the value typed kept."""

    SERVER_ARGS = ("--practice",)

    def post(self, fields, accept=None):
        headers = {"Content-Type": "application/x-www-form-urlencoded"}
        if accept:
            headers["Accept-Language"] = accept
        status, _, body = self.server.request("POST", "/practice",
                                              urllib.parse.urlencode(fields).encode(), headers)
        return status, body.decode()

    def assertEnglish(self, page):
        self.assertIn('<html lang="en">', page)
        self.assertNotRegex(page.replace('lang="ru">Русский', ""), "[а-яА-ЯёЁ]")

    def test_the_exercise_in_english(self):
        status, _, body = self.server.request("POST", "/flight", form_body(example()),
                                              {"Accept-Language": "en-GB,en;q=0.9",
                                               "Content-Type":
                                               "application/x-www-form-urlencoded"})
        result = body.decode()
        self.assertEqual(status, 200)
        self.assertIn("Work the calculation out yourself, step by step", result)
        start = html.unescape(re.search(r'id="practice" href="([^"]*)"', result).group(1))
        self.assertTrue(start.endswith("&lang=en"), start)
        status, _, body = self.server.request("GET", start)
        page = body.decode()
        self.assertEqual(status, 200)
        self.assertEnglish(page)
        self.assertIn("<h1>Worked calculation: exercise</h1>", page)
        self.assertIn('<button name="action" value="check">Check</button>', page)
        self.assertIn('id="lang-ru" lang="ru">Русский</button>', page)
        fields = hidden(page)
        self.assertEqual(fields[-1], ("lang", "en"))
        # the form carries the language on, whatever the browser asks for
        for typed, action, verdict in (("1", "check", "Wrong: check your calculation"),
                                       ("abc", "check", "Not a number: type a number"),
                                       ("", "show", "The answer is shown.")):
            with self.subTest(typed=typed, action=action):
                status, answer = self.post(fields + [("step", typed), ("action", action)], "ru")
                self.assertEqual(status, 200)
                self.assertEnglish(answer)
                self.assertIn(verdict, answer)
        status, answer = self.post([(k, "0" * 64 if k == "sig" else v) for k, v in fields], "ru")
        self.assertEqual(status, 400)
        self.assertEnglish(answer)
        self.assertIn("Start the exercise again.", answer)

    def test_the_switch_asks_the_same_step_again_with_the_value_kept(self):
        query = urllib.parse.urlencode(example())
        status, _, body = self.server.request("GET", "/practice?" + query)
        russian = body.decode()
        self.assertIn('<html lang="ru">', russian)
        self.assertIn('id="lang-en" lang="en">English</button>', russian)
        self.assertNotIn('name="lang" value="', russian.split("English</button>")[1])
        fields = hidden(russian)
        # the switch is sent before the language carried on, with what was typed
        status, english = self.post(fields + [("step", "12,5"), ("lang", "en")])
        self.assertEqual(status, 200)
        self.assertEnglish(english)
        self.assertIn('<div class="step asked" id="%s">' % dict(fields)["id"], english)
        self.assertIn('name="step" inputmode="decimal" autocomplete="off" value="12,5"', english)
        self.assertNotIn('id="verdict"', english)
        back = hidden(english)
        self.assertEqual(back[-1], ("lang", "en"))
        status, again = self.post(back[:-1] + [("step", "7"), ("lang", "ru")] + back[-1:],
                                  "en")
        self.assertIn('<html lang="ru">', again)
        self.assertIn('value="7"', again)
        self.assertEqual(hidden(again)[-1], ("lang", "ru"))


class SystemDetails(unittest.TestCase):
    """The texts that carry words of the system or the parser (a garbled request, a figures'
    program that does not start) in English around those words, Russian as before; and
    gustlife-figures' refusal of arguments in the language of --lang."""

    def test_garbled_request_and_drawing_not_started(self):
        with tempfile.TemporaryDirectory() as folder:
            # a server whose figures' program is missing beside it
            shutil.copy(os.path.join(BUILD, "gustlife-serve"), folder)
            shutil.copytree(os.path.join(BUILD, "locale"), os.path.join(folder, "locale"))
            with Server(folder, "--lang", "en") as server:
                c = server.connect("127.0.0.1")
                c.sendall(b"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n")
                answer, _ = read_response(c)
                c.close()
                self.assertEqual(status_of(answer), 400)
                self.assertIn(b'<p id="message">The HTTP request is garbled: bad Content-Length.'
                              b'</p>', answer)
                program = os.path.join(folder, "gustlife-figures")
                for accept, expected in (
                        ("en", "the page with the figures was not drawn: the program %s was not "
                               "started: No such file or directory." % program),
                        ("ru", "страница с рисунками не построена: программа %s не запущена: "
                               "No such file or directory." % program)):
                    with self.subTest(accept=accept):
                        status, _, body = server.request(
                            "POST", "/flight", form_body(example()),
                            {"Accept-Language": accept,
                             "Content-Type": "application/x-www-form-urlencoded"})
                        self.assertEqual(status, 422)
                        self.assertIn(expected, body.decode())

    def test_figures_refuse_arguments_in_the_language_of_lang(self):
        figures = os.path.join(BUILD, "gustlife-figures")
        for args, expected in (
                (["--lang", "en", "--bogus"], "gustlife-figures: the request (JSON) is read from "
                                              "standard input; gustlife --figures DIR / --html "
                                              "FILE writes it\n"),
                (["--bogus", "--lang=en"], "gustlife-figures: the request (JSON) is read from"),
                (["--bogus"], "gustlife-figures: запрос (JSON) читается со стандартного ввода; "
                              "его пишет gustlife --figures ПАПКА / --html ФАЙЛ\n")):
            with self.subTest(args=args):
                run = subprocess.run([figures] + args, capture_output=True,
                                     stdin=subprocess.DEVNULL, env=environment(), timeout=30)
                self.assertEqual(run.returncode, 64)
                self.assertTrue(run.stderr.decode().startswith(expected), run.stderr)


if __name__ == "__main__":
    unittest.main()
