"""The form in a real browser: headless Chromium driven through WebDriver (chromium-driver) against
the server on 127.0.0.1. A student's steps: the example typed in field by field and the material
chosen, the results read by their ids against the classic program's console, kavrel.out
downloaded and compared with the classic bytes; a typo and a refused answer come back with every
value kept and the message beside its field.

GUSTLIFE_SCREENSHOTS=FOLDER keeps a screenshot of each page there, to be looked at. Exits 77 (a
skipped test) when Chromium, its driver or Selenium is missing, unless CI is set."""
import base64
import os
import re
import shutil
import tempfile
import time
import unittest

import browsing
from browsing import By
from serving import EXAMPLE, SYMBOLS, Server, example, run_classic

BUILD = os.environ["GUSTLIFE_BUILD"]
SHOTS = os.environ.get("GUSTLIFE_SCREENSHOTS")


def summary_values(console):
    """The results of the classic console summary by symbol: 'dc= 4.8899E-006 Tres= 17285 ...'
    and the two rows of figures under their headings."""
    text = console.decode("cp866")
    values = dict(re.findall(r"\b(dc|Tres|Sdir|Sekv|c|Fo|Nnad)=\s*(\S+)", text))
    lines = text.splitlines()
    for k, line in enumerate(lines):
        names = line.split()
        if names[:2] == ["Dpol", "dzvz"]:
            values.update(zip(names, lines[k + 1].split()))
    return values


# The page's id of each result and its name in the console summary.
RESULTS = {"DC": "dc", "TRES": "Tres", "SDIR": "Sdir", "SEKV": "Sekv", "DPOL": "Dpol",
           "DZVZ": "dzvz", "SMAXZVZ": "Szvzmax", "SMINZVZ": "Szvzmin", "NYZVZ": "nyzvz",
           "C1": "c", "FO1": "Fo", "NNAD": "Nnad"}


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(BUILD, "--threads", "8").__enter__()
        cls.scratch = tempfile.mkdtemp(prefix="gustlife-browser-")
        cls.downloads = os.path.join(cls.scratch, "downloads")
        os.mkdir(cls.downloads)
        cls.browser = browsing.start(cls.scratch, cls.downloads)
        cls.base = "http://127.0.0.1:%d" % cls.server.port

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.__exit__(None, None, None)
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def shot(self, name):
        """The whole page as a PNG, beyond the window's height."""
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            size = self.browser.execute_cdp_cmd("Page.getLayoutMetrics", {})["cssContentSize"]
            png = self.browser.execute_cdp_cmd("Page.captureScreenshot", {
                "captureBeyondViewport": True,
                "clip": {"x": 0, "y": 0, "width": size["width"], "height": size["height"],
                         "scale": 1}})
            with open(os.path.join(SHOTS, name + ".png"), "wb") as f:
                f.write(base64.b64decode(png["data"]))

    def field(self, symbol):
        return self.browser.find_element(By.ID, "f-" + symbol)

    def fill(self, answers):
        """Types each answer into its field, as a student does, and picks the material."""
        for symbol, value in answers.items():
            if symbol == "PRM":
                self.browser.find_element(By.ID, "f-PRM-" + value).click()
            else:
                box = self.field(symbol)
                box.clear()
                box.send_keys(value)

    def follow(self, element_id):
        browsing.follow(self.browser, self.browser.find_element(By.ID, element_id))

    def submit(self):
        self.follow("calculate")

    def message_beside(self, symbol):
        """The message in the answer's own row of the form, or None."""
        row = self.browser.find_element(By.ID, "q-" + symbol)
        found = row.find_elements(By.CLASS_NAME, "error")
        return found[0].text if found else None

    def downloaded(self, name, timeout=30):
        path = os.path.join(self.downloads, name)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
                with open(path, "rb") as f:
                    return f.read()
            time.sleep(0.1)
        self.fail("not downloaded: %s (%s)" % (name, os.listdir(self.downloads)))

    def test_1_the_example_typed_in_gives_the_classic_results_and_report(self):
        self.browser.get(self.base + "/")
        self.assertEqual(self.browser.title, "gustlife: ресурс элемента крыла по порывам")
        self.assertEqual(self.browser.execute_script("return document.scripts.length"), 0)
        self.shot("form")
        self.fill(example())
        self.submit()
        self.shot("result")
        console, report = run_classic(BUILD, ("\n".join(EXAMPLE) + "\n").encode("ascii"))
        expected = summary_values(console)
        for page_id, name in RESULTS.items():
            shown = self.browser.find_element(By.ID, "r-" + page_id).text
            self.assertEqual(shown, expected[name], page_id)
        self.browser.find_element(By.ID, "d-kavrel").click()
        self.assertEqual(self.downloaded("kavrel.out"), report)
        self.browser.find_element(By.ID, "d-answers").click()
        self.assertEqual(self.downloaded("Ivanov.txt").decode("cp866").split("\r\n")[:17], EXAMPLE)

    def test_2_the_example_is_one_click_away_and_back_again(self):
        self.browser.get(self.base + "/")
        self.follow("example")
        for symbol, value in example().items():
            if symbol != "PRM":
                self.assertEqual(self.field(symbol).get_attribute("value"), value, symbol)
        self.assertTrue(self.browser.find_element(By.ID, "f-PRM-2").is_selected())
        self.submit()
        tres = self.browser.find_element(By.ID, "r-TRES").text
        # "Изменить ответы" brings the same answers back to the form.
        self.follow("edit")
        self.assertEqual(self.field("SN1").get_attribute("value"), "80")
        self.submit()
        self.assertEqual(self.browser.find_element(By.ID, "r-TRES").text, tres)

    def test_3_a_typo_and_a_refusal_come_back_beside_their_fields(self):
        self.browser.get(self.base + "/")
        answers = example(NAME="Сидоров", GO0="100,5", SKR="-200", PRM="4")
        self.fill(answers)
        self.submit()
        self.shot("form-with-messages")
        self.assertIn("десятичная точка", self.message_beside("GO0"))
        self.assertIn("«100,5»", self.message_beside("GO0"))
        self.assertIn("больше 0", self.message_beside("SKR"))
        for symbol in SYMBOLS:
            if symbol not in ("GO0", "SKR"):
                self.assertIsNone(self.message_beside(symbol), symbol)
        for symbol, value in answers.items():
            if symbol == "PRM":
                self.assertTrue(self.browser.find_element(By.ID, "f-PRM-4").is_selected())
            else:
                self.assertEqual(self.field(symbol).get_attribute("value"), value, symbol)
        # Corrected in place, the same form calculates.
        self.fill({"GO0": "100.5", "SKR": "200"})
        self.submit()
        self.assertRegex(self.browser.find_element(By.ID, "r-TRES").text, r"^\d+$")


if __name__ == "__main__":
    browsing.exit_unless_available()
    unittest.main()
