"""The practice mode in a real browser: headless Chromium through WebDriver against
`gustlife-serve --practice` on 127.0.0.1. A student calculates the example flight: the result page
hides the worked numbers and links to the exercise; every step asked is answered with the value of
its own shown formula (evaluated from the numbers it shows, as tests/worked_page_test.py does),
one first wrong (told wrong, its result not shown, the value kept), one by "Показать ответ", to
the life. A form whose flight field was changed, and a form of a server since restarted, are
refused with the advice to start again; a value is right within one unit of its last shown digit.

Exits 77 (a skipped test) when Chromium, its driver or Selenium is missing, unless CI is set."""
import http.client
import os
import re
import shutil
import sys
import tempfile
import unittest
import urllib.parse
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import browsing  # noqa: E402
from browsing import By  # noqa: E402
from serving import Server, example  # noqa: E402
from worked_page_test import evaluate, translate  # noqa: E402

BUILD = os.environ["GUSTLIFE_BUILD"]


def value_of(sub_markup):
    """The value of a step's substituted formula (its <math class="sub"> markup)."""
    numbers = []
    expr = translate(ET.fromstring(sub_markup), numbers)
    return evaluate(expr, [v for v, _ in numbers])


def post(port, fields):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    conn.request("POST", "/practice", urllib.parse.urlencode(fields).encode(),
                 {"Content-Type": "application/x-www-form-urlencoded"})
    r = conn.getresponse()
    body = r.read().decode("utf-8")
    conn.close()
    return r.status, body


def hidden_fields(page):
    return dict(re.findall(r'<input type="hidden" name="(\w+)" value="([^"]*)">', page))


class PracticeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(BUILD, "--threads", "8", "--practice").__enter__()
        cls.scratch = tempfile.mkdtemp(prefix="gustlife-practice-")
        cls.browser = browsing.start(cls.scratch)
        cls.base = "http://127.0.0.1:%d" % cls.server.port

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.__exit__(None, None, None)
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def click(self, element):
        browsing.follow(self.browser, element)

    def asked(self):
        found = self.browser.find_elements(By.CSS_SELECTOR, "div.step.asked")
        return found[0] if found else None

    def answer(self, text, button="check"):
        box = self.browser.find_element(By.NAME, "step")
        box.clear()
        box.send_keys(text)
        self.click(self.browser.find_element(
            By.CSS_SELECTOR, 'form.answer button[value="%s"]' % button))

    def test_a_student_goes_through_every_step_to_the_life(self):
        b = self.browser
        b.get(self.base + "/?example")
        self.click(b.find_element(By.ID, "calculate"))
        life = b.find_element(By.ID, "r-TRES").text
        self.assertEqual(b.find_elements(By.CSS_SELECTOR, "#worked div.step"), [])
        self.click(b.find_element(By.ID, "practice"))
        answered = shown = 0
        wrong_tried = False
        while self.asked() is not None:
            # One worked section, whatever step is asked: the first step's markup opens it.
            self.assertEqual(len(b.find_elements(By.CSS_SELECTOR, "section#worked")), 1)
            step = self.asked()
            sid = step.get_attribute("id")
            sub = step.find_element(By.CSS_SELECTOR, "math.sub").get_attribute("outerHTML")
            right = "%.6g" % value_of(sub)
            if not wrong_tried:
                wrong = "%.6g" % (float(right) * 1.1 + 1)
                self.answer(wrong)
                self.assertIn("Неверно", b.find_element(By.ID, "verdict").text)
                again = self.asked()
                self.assertEqual(again.get_attribute("id"), sid)
                self.assertEqual(again.find_elements(By.CSS_SELECTOR, "math.res"), [])
                self.assertEqual(b.find_element(By.NAME, "step").get_attribute("value"), wrong)
                wrong_tried = True
            if answered == 3 and not shown:
                self.answer("", button="show")
                shown += 1
            else:
                self.answer(right.replace(".", ","))  # a comma is read as the point
                self.assertEqual(b.find_element(By.ID, "verdict").text, "Верно.")
            opened = b.find_element(By.ID, sid)
            self.assertNotIn("asked", opened.get_attribute("class"))
            self.assertTrue(opened.find_elements(By.CSS_SELECTOR, "math.res"))
            answered += 1
        self.assertGreater(answered, 25)
        self.assertEqual(shown, 1)
        done = b.find_element(By.ID, "done").text
        self.assertIn("Tрес = %s полетов" % life, done.replace(" = ", " = "))
        # the steps shown worked (the sums, the fit, the level search) are on the page too
        self.assertTrue(b.find_elements(By.XPATH, "//p[starts-with(., 'Параметр c закона')]"))

    def test_a_changed_field_and_a_restarted_server_are_refused(self):
        query = urllib.parse.urlencode(example())
        conn = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=30)
        conn.request("GET", "/practice?" + query)
        page = conn.getresponse().read().decode("utf-8")
        conn.close()
        fields = {k: v.replace("&amp;", "&") for k, v in hidden_fields(page).items()}
        self.assertEqual(fields["id"], "s1")
        status, body = post(self.server.port, dict(fields, step="1", action="check"))
        self.assertEqual(status, 200)
        self.assertIn("Неверно", body)
        # what was typed comes back in its field, escaped for a value in double quotes
        status, body = post(self.server.port, dict(fields, step="O'Brien \"a<b>&c\"",
                                                   action="check"))
        self.assertIn('value="O\'Brien &quot;a&lt;b&gt;&amp;c&quot;"', body)
        # the tolerance: one unit of the result's last shown digit (0.0480472: 1e-7)
        sub = re.search(r'<math class="sub".*?</math>', page).group(0)
        exact = value_of(sub)
        for offset, verdict in [(0.9e-7, "Верно."), (-0.9e-7, "Верно."), (2e-7, "Неверно"),
                                (-2e-7, "Неверно")]:
            status, body = post(self.server.port,
                                dict(fields, step="%.10f" % (exact + offset), action="check"))
            self.assertIn(verdict, body, offset)
        for name, value in [("flight", fields["flight"].replace("SN1=80", "SN1=60")),
                            ("id", "s2"), ("sig", "0" * 64)]:
            status, body = post(self.server.port, dict(fields, **{name: value}, step="1"))
            self.assertEqual(status, 400, name)
            self.assertIn("Начните упражнение заново", body)
        with Server(BUILD, "--practice") as again:
            status, body = post(again.port, dict(fields, step="1", action="check"))
            self.assertEqual(status, 400)
            self.assertIn("сервер перезапущен", body)


if __name__ == "__main__":
    browsing.exit_unless_available()
    unittest.main()
