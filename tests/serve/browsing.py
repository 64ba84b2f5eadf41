"""Headless Chromium driven through WebDriver (chromium-driver), as the browser tests drive it: a
Russian reader's browser with a profile of its own in a scratch folder, and the way from one page
to the next.

    browser = start(scratch, downloads=folder)   # downloads: None for none
    follow(browser, browser.find_element(By.ID, "calculate"))
    browser.quit()

GUSTLIFE_DRIVER_LOG=FILE keeps the driver's verbose log (every command and every DevTools message)
there, to see what the browser did when a test failed."""
import os
import sys

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"

try:
    from selenium import webdriver
    from selenium.common.exceptions import StaleElementReferenceException, WebDriverException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    webdriver = By = None


def exit_unless_available():
    """Exits 77 (a skipped test) when Chromium, its driver or Selenium is missing; under CI that
    is a failure."""
    missing = [p for p in (CHROMIUM, DRIVER) if not os.path.exists(p)]
    if webdriver is None or missing:
        print("skipped: needs Chromium, chromium-driver and python3-selenium", missing)
        sys.exit(1 if os.environ.get("CI") else 77)


def start(scratch, downloads=None):
    """Chromium with its profile in `scratch`/profile, taking downloads into `downloads` without
    asking when it is given."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-sync",
                 "--disable-background-networking", "--disable-component-update",
                 "--window-size=1280,1000", "--lang=ru",
                 "--user-data-dir=" + os.path.join(scratch, "profile")]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    # A Russian reader's browser: the pages follow its Accept-Language.
    prefs = {"intl.accept_languages": "ru"}
    if downloads:
        prefs.update({"download.default_directory": downloads,
                      "download.prompt_for_download": False})
    options.add_experimental_option("prefs", prefs)
    log = os.environ.get("GUSTLIFE_DRIVER_LOG")
    service = Service(DRIVER, service_args=["--verbose", "--log-path=" + log] if log else None)
    browser = webdriver.Chrome(service=service, options=options)
    if downloads:
        browser.execute_cdp_cmd("Browser.setDownloadBehavior",
                                {"behavior": "allow", "downloadPath": downloads})
    return browser


def follow(browser, element, timeout=60):
    """Clicks what leads to another page and waits until that page has replaced this one, so that
    the next look at the page is at the new one however long the server and the browser take.

    The old page is gone when the driver says its root is a stale element, or when Chromium's
    inspector refuses to look at its node ("Node with given id does not belong to the document",
    or its execution context destroyed): a look that falls between the new document's commit and
    the driver's noticing it gets the second, which the driver passes on as an "unknown error:
    unhandled inspector error". Any other error of the driver is a fault and is raised."""
    page = browser.find_element(By.TAG_NAME, "html")
    element.click()

    def gone(_):
        try:
            page.is_enabled()
            return False
        except StaleElementReferenceException:
            return True
        except WebDriverException as fault:
            if "unhandled inspector error" in str(fault):
                return True
            raise
    WebDriverWait(browser, timeout).until(gone)
