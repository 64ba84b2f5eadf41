"""The web form in the language the browser asks for (Accept-Language), or that its switch names,
over HTTP on 127.0.0.1: the form, its messages and the result page's links in English, the typed
answers kept across the switch, and the classic Russian page for a browser that asks for nothing
else."""
import html
import os
import re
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


if __name__ == "__main__":
    unittest.main()
