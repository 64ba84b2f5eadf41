"""The web form in the language the browser asks for (Accept-Language), or that its switch names,
over HTTP on 127.0.0.1: the form, its messages and the result page's links in English, the typed
answers kept across the switch, and the classic Russian page for a browser that asks for nothing
else."""
import html
import os
import re
import subprocess
import sys
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serving import Server, example, form_body  # noqa: E402

BUILD = os.environ["GUSTLIFE_BUILD"]


class Language(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(BUILD).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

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


if __name__ == "__main__":
    unittest.main()
