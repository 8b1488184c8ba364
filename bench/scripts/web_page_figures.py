#!/usr/bin/python3
"""The page's own figures in Debian's chromium (headless): signs in with the token, waits
for the list, then draws the events and the journal it was given ROUNDS times more and
prints the mean per drawing in milliseconds, with the calls of Date's toLocaleString
made per drawing and the time they took. Called by web-figures.sh.

Usage: web_page_figures.py URL TOKEN EVENTS [ROUNDS]   (exit 77: no browser here)
"""
import os
import sys

url, token, events = sys.argv[1], sys.argv[2], int(sys.argv[3])
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 20
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("page figures: python3-selenium is not installed")
    sys.exit(77)

options = webdriver.ChromeOptions()
for argument in ("--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                 "--window-size=1280,1200", "--lang=en-GB"):
    options.add_argument(argument)
if os.geteuid() == 0:
    options.add_argument("--no-sandbox")
browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
try:
    browser.get(url)
    WebDriverWait(browser, 60).until(lambda _: browser.find_element(By.ID, "token").is_displayed())
    browser.find_element(By.ID, "token").send_keys(token)
    browser.find_element(By.CSS_SELECTOR, "#sign-in-form button").click()
    WebDriverWait(browser, 120).until(lambda _: browser.execute_script(
        "return document.querySelectorAll('#events tbody tr').length") == events)
    browser.set_script_timeout(600)
    figures = browser.execute_async_script("""
        const [rounds, done] = arguments;
        (async () => {
          const schedule = await call('/api/schedule');
          const journal = await call('/api/journal');
          // Date's own formatting, counted and timed where the page calls it.
          const original = Date.prototype.toLocaleString;
          let calls = 0, spent = 0;
          Date.prototype.toLocaleString = function (...args) {
            const from = performance.now();
            try { return original.apply(this, args); }
            finally { calls += 1; spent += performance.now() - from; }
          };
          const from = performance.now();
          for (let i = 0; i < rounds; ++i) {
            showEvents(schedule.body.schedule.events, schedule.body.conflicts.conflicts);
            showJournal(journal.body.outcomes);
          }
          const drawn = performance.now() - from;
          Date.prototype.toLocaleString = original;
          done({ drawn: drawn / rounds, calls: calls / rounds, spent: spent / rounds });
        })();
    """, rounds)
    print(f"page, drawing {events} events (mean of {rounds}): {figures['drawn']:.1f} ms, "
          f"of which Date.toLocaleString {figures['spent']:.1f} ms in {figures['calls']:.0f} calls")
finally:
    browser.quit()
