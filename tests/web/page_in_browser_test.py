#!/usr/bin/python3
"""kora-web's page in a real browser: Debian's chromium, headless, driven by chromedriver.

A private session bus with the recorder stand-in, the scheduler (--headless) with one
event, and kora-web on a free loopback port. The page asks for the token, lists the
event, cancels it, adds one from an event file, shows the reader's message for a file
it refuses, and refreshes itself when the schedule changes behind its back. Screenshots
at a desktop and a phone width go to BUILD_DIR/screenshots.

Usage: page_in_browser_test.py SOURCE_DIR BUILD_DIR   (exit 77: no browser here)
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SOURCE, BUILD = sys.argv[1], sys.argv[2]

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support import expected_conditions as seen
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("python3-selenium is not installed")
    sys.exit(77)
if not shutil.which("chromium") or not shutil.which("chromedriver"):
    print("chromium or chromium-driver is not installed")
    sys.exit(77)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def event_file(station, title, day, hours=1.0):
    """An event `day` days ahead at 20:15 local time (UTC here), in programme-guide
    times (local less the default offset of two hours)."""
    start = (int(time.time()) // 86400 + day) * 86400 + 20 * 3600 + 900 - 2 * 3600
    end = start + int(hours * 3600)
    day_of = lambda t: time.strftime("%Y%m%d", time.gmtime(t))
    clock_of = lambda t: time.strftime("%H:%M", time.gmtime(t))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<tvpi><event>'
            f"<station>{station}</station><start-date>{day_of(start)}</start-date>"
            f"<start-time>{clock_of(start)}</start-time><end-date>{day_of(end)}</end-date>"
            f"<end-time>{clock_of(end)}</end-time><program-title>{title}</program-title>"
            "<program-description>A programme</program-description>"
            "<rf-channel>1101,28106</rf-channel></event></tvpi>\n")


work = tempfile.mkdtemp(prefix="kora-web-page-")
processes = []
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def start(command, log):
    processes.append(subprocess.Popen(command, env=env, stdout=open(os.path.join(work, log), "w"),
                                      stderr=subprocess.STDOUT))
    return processes[-1]


try:
    for folder in ("data", "config/Koravia", "runtime", "services"):
        os.makedirs(os.path.join(work, folder))
    os.chmod(os.path.join(work, "runtime"), 0o700)
    with open(os.path.join(SOURCE, "tools/dbus/private-session-bus.conf.in")) as template:
        conf = (template.read().replace("@RUNTIME_DIR@", os.path.join(work, "runtime"))
                .replace("@SERVICE_DIR@", os.path.join(work, "services"))
                .replace("@EXTRA_SERVICE_DIRS@", ""))
    with open(os.path.join(work, "bus.conf"), "w") as out:
        out.write(conf)
    bus = subprocess.Popen(["dbus-daemon", "--config-file=" + os.path.join(work, "bus.conf"),
                            "--nofork", "--print-address=1"], stdout=subprocess.PIPE, text=True)
    processes.append(bus)
    address = bus.stdout.readline().strip()
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_RUNTIME_DIR=os.path.join(work, "runtime"), TZ="UTC", LANGUAGE="en",
               DBUS_SESSION_BUS_ADDRESS=address)
    with open(os.path.join(work, "config/Koravia/KoraScheduler.conf"), "w") as settings:
        settings.write("[Settings]\nLogindWarningShown=1\nWakeWarningShown=1\n")
    # A recording the scheduler noted as missed, for the journal's table.
    with open(os.path.join(work, "data/KoraScheduler.journal"), "w") as journal:
        journal.write('{"time":1765915200,"outcome":"missed","station":"3sat","title":"Kulturzeit",'
                      '"start":"2025-12-16 19:20:00","end":"2025-12-16 20:00:00",'
                      '"reason":"the computer was switched off"}\n')
    first = os.path.join(work, "first.tvpi")
    with open(first, "w") as out:
        out.write(event_file("Das Erste HD", "Tatort", 2))
    start([os.path.join(BUILD, "kora-recorder-sim")], "recorder.log")
    start([os.path.join(BUILD, "KoraScheduler"), "--headless", first], "scheduler.log")
    port = free_port()
    start([os.path.join(BUILD, "kora-web"), "--listen", f"127.0.0.1:{port}"], "web.log")
    token = subprocess.run([os.path.join(BUILD, "kora-web"), "--token"], env=env,
                           capture_output=True, text=True, check=True).stdout.strip()
    for _ in range(100):
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", port)) == 0:
                break
        time.sleep(0.1)

    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1280,1200", "--lang=en-GB"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # the browser refuses root otherwise
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    wait = WebDriverWait(browser, 15)
    rows = lambda: browser.find_elements(By.CSS_SELECTOR, "#events tbody tr")
    try:
        browser.get(f"http://127.0.0.1:{port}/")
        wait.until(seen.visibility_of_element_located((By.ID, "token")))
        check(not browser.find_element(By.ID, "sign-in").get_attribute("hidden"),
              "the first visit asks for the token")
        browser.find_element(By.ID, "token").send_keys("not the token")
        browser.find_element(By.CSS_SELECTOR, "#sign-in-form button").click()
        wait.until(lambda _: "not the token" in browser.find_element(By.ID, "status").text)
        check(True, "a wrong token is said")
        field = browser.find_element(By.ID, "token")
        field.clear()
        field.send_keys(token)
        browser.find_element(By.CSS_SELECTOR, "#sign-in-form button").click()
        wait.until(lambda _: len(rows()) == 1)
        cells = [cell.text for cell in rows()[0].find_elements(By.TAG_NAME, "td")]
        check(cells[0] == "on" and cells[1] == "Das Erste HD" and cells[2] == "Tatort",
              f"the page lists the event with its state: {cells}")
        check("Next wake-up" in browser.find_element(By.ID, "wakeup").text, "the next wake-up")
        cookies = {cookie["name"]: cookie for cookie in browser.get_cookies()}
        session = cookies.get("kora-web-session", {})
        check(session.get("httpOnly") and session.get("sameSite") == "Strict",
              "the session cookie is HttpOnly and SameSite=Strict")

        # An upload through the file chooser adds a row; an overlapping one is marked.
        good = os.path.join(work, "Sportschau.tvpi")
        with open(good, "w") as out:
            out.write(event_file("ZDF HD", "Sportschau", 2, 0.5))
        browser.find_element(By.ID, "file").send_keys(good)
        wait.until(lambda _: len(rows()) == 2)
        check("Added \"Sportschau\" on ZDF HD." in browser.find_element(By.ID, "status").text,
              "the upload is said")
        wait.until(lambda _: len(browser.find_elements(By.CSS_SELECTOR, "tr.conflict")) == 2)
        check(True, "the two overlapping events are marked")

        # A refused file shows the reader's message, and nothing is added.
        bad = os.path.join(work, "broken.tvpi")
        with open(bad, "w") as out:
            out.write("<tvpi><event><station>x</station></event>")
        browser.find_element(By.ID, "file").send_keys(bad)
        refusal = wait.until(seen.visibility_of_element_located((By.ID, "refusal")))
        check("not well-formed XML" in refusal.text, f"the reader's message: {refusal.text[:80]}")
        check(len(rows()) == 2, "nothing was added")

        journal = [cell.text for cell in
                   browser.find_elements(By.CSS_SELECTOR, "#journal tbody tr td")]
        check(journal[1:4] == ["missed", "3sat", "Kulturzeit"] and
              journal[5] == "the computer was switched off", f"the journal: {journal}")

        os.makedirs(os.path.join(BUILD, "screenshots"), exist_ok=True)
        browser.save_screenshot(os.path.join(BUILD, "screenshots", "web-desktop.png"))
        browser.set_window_size(390, 844)
        time.sleep(0.3)
        browser.save_screenshot(os.path.join(BUILD, "screenshots", "web-phone.png"))
        width = browser.execute_script("return document.documentElement.scrollWidth")
        check(width <= 390, f"nothing is wider than a phone's screen ({width} px)")
        browser.set_window_size(1280, 1200)

        # The phone's page at 200 %, as a high-density screen draws it, in a second browser
        # that holds the same session.
        dense = webdriver.ChromeOptions()
        for argument in options.arguments:
            dense.add_argument("--window-size=390,844" if argument.startswith("--window-size")
                               else argument)
        dense.add_argument("--force-device-scale-factor=2")
        second = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=dense)
        try:
            second.get(f"http://127.0.0.1:{port}/icon.svg")
            second.add_cookie({"name": "kora-web-session", "value": session["value"], "path": "/",
                               "httpOnly": True, "sameSite": "Strict"})
            second.get(f"http://127.0.0.1:{port}/")
            WebDriverWait(second, 15).until(
                lambda _: len(second.find_elements(By.CSS_SELECTOR, "#events tbody tr")) == 2)
            second.save_screenshot(os.path.join(BUILD, "screenshots", "web-phone-200.png"))
            check(second.execute_script("return window.devicePixelRatio") == 2,
                  "the page drawn at 200 %")
        finally:
            second.quit()

        # Cancel removes the row (after the question).
        rows()[1].find_element(By.CSS_SELECTOR, "button.cancel").click()
        wait.until(seen.alert_is_present()).accept()
        wait.until(lambda _: len(rows()) == 1)
        check("Cancelled \"Sportschau\" on ZDF HD." in browser.find_element(By.ID, "status").text,
              "the cancel is said")

        # A change behind the page's back: the page refreshes itself.
        subprocess.run([os.path.join(BUILD, "KoraScheduler"), "--cancel", "--guide-time", "Das Erste HD",
                        time.strftime("%Y%m%d", time.gmtime(int(time.time()) // 86400 * 86400 + 2 * 86400)),
                        "18:15"], env=env, check=False)
        wait.until(lambda _: len(rows()) == 0)
        check(browser.find_element(By.ID, "empty").is_displayed(), "the emptied schedule is said")
    finally:
        browser.quit()
finally:
    for process in reversed(processes):
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
    if failures:
        for log in ("scheduler.log", "web.log"):
            path = os.path.join(work, log)
            if os.path.exists(path):
                print(f"--- {log}:\n" + open(path).read())
    shutil.rmtree(work, ignore_errors=True)

print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
