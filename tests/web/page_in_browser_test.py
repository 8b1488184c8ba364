#!/usr/bin/python3
"""kora-web's page in a real browser: Debian's chromium, headless, driven by chromedriver.

A private session bus with the recorder stand-in, the scheduler (--headless) with a few
events, and kora-web on a free loopback port. The page asks for the token, lists the
events, cancels one, adds one from an event file, shows the reason for a file it refuses,
and refreshes itself when the schedule changes behind its back. A page on another
loopback port that the browser visits gets nothing that lets it act. Long words and
right-to-left overrides stay inside their cells at a phone's, a small and a large
desktop's width; screenshots of each go to BUILD_DIR/screenshots.

Everything waits for a condition with a generous deadline, never for a fixed time: the
test runs beside other builds and browsers.

Usage: page_in_browser_test.py SOURCE_DIR BUILD_DIR   (exit 77: no browser here)
"""
import datetime
import http.server
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import urllib.error
import urllib.request

SOURCE, BUILD = sys.argv[1], sys.argv[2]
DEADLINE = 90  # seconds for any one condition: the machine may be busy
sys.path.insert(0, os.path.join(SOURCE, "bench", "scripts"))
import schedule_file  # noqa: E402  (the scheduler's binary file, for events in any state)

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

LONG_WORD = "Überlänge" + "x" * 291  # 300 characters without a break
OVERRIDE = "\u202eexe.4pm"  # shows as "mp4.exe" where the override is not isolated


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for(condition, what, seconds=DEADLINE):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        if condition():
            return True
        time.sleep(0.05)
    raise AssertionError(f"not within {seconds} s: {what}")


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


class Listener(http.server.BaseHTTPRequestHandler):
    """Another server on another loopback port, as a page the user is lured to would be:
    it keeps every request's headers, has the browser ask it for a picture, reads what its
    origin's storage holds, and tries kora-web's API across origins."""
    requests = []
    kora_port = 0

    def do_GET(self):
        Listener.requests.append(f"{self.requestline}\n{self.headers}")
        if self.path == "/":
            body = ('<!DOCTYPE html><title>elsewhere</title><img src="/pixel" alt="">'
                    "<script>"
                    "fetch('/storage?' + encodeURIComponent(String("
                    "localStorage.getItem('kora-web-session'))))"
                    f".then(() => fetch('http://127.0.0.1:{Listener.kora_port}/api/schedule',"
                    " {credentials: 'include', mode: 'no-cors'}))"
                    ".finally(() => fetch('/done'));"
                    "</script>").encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
        else:
            body = b""
            self.send_response(200)
            self.send_header("Content-Type", "image/gif" if self.path == "/pixel" else "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


work = tempfile.mkdtemp(prefix="kora-web-page-")
processes = []
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def start(command, log):
    processes.append(subprocess.Popen(command, env=env, stdout=open(os.path.join(work, log), "w"),
                                      stderr=subprocess.STDOUT))
    return processes[-1]


def request_to(method, url, headers=None, body=None):
    request = urllib.request.Request(url, data=body, method=method, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=DEADLINE) as answer:
            return answer.status, answer.read().decode()
    except urllib.error.HTTPError as error:
        return error.code, error.read().decode()


# Whether every text of the page lies inside its cell and the page inside the window.
LAYOUT = """
const width = document.documentElement.clientWidth;
const problems = [];
if (document.documentElement.scrollWidth > width) {
  problems.push(`the document is ${document.documentElement.scrollWidth} px wide in ${width} px`);
}
for (const box of document.querySelectorAll('td, th, #status, #wakeup, .refusal')) {
  if (box.offsetParent === null) continue; // not shown
  const outer = box.getBoundingClientRect();
  const name = box.dataset.label || box.id || box.tagName;
  if (outer.right > width + 1) {
    problems.push(`${name} ends at ${Math.round(outer.right)} px, past the window's ${width}`);
  }
  const range = document.createRange();
  range.selectNodeContents(box);
  const text = range.getBoundingClientRect();
  if (text.width > 0 && (text.left < outer.left - 1 || text.right > outer.right + 1)) {
    problems.push(`${name}: its text spans ${Math.round(text.left)}-${Math.round(text.right)} px ` +
                  `outside ${Math.round(outer.left)}-${Math.round(outer.right)} px`);
  }
}
return problems;
"""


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
    # The journal: a recording missed for a reason with a long word in it, and one recorded
    # into a file.
    with open(os.path.join(work, "data/KoraScheduler.journal"), "w") as journal:
        for line in (
                {"time": 1765915200, "outcome": "missed", "station": "3sat", "title": "Kulturzeit",
                 "start": "2025-12-16 19:20:00", "end": "2025-12-16 20:00:00",
                 "reason": "the computer was switched off " + LONG_WORD},
                {"time": 1765920000, "outcome": "recorded", "station": "arte", "title": "Tracks",
                 "start": "2025-12-16 21:00:00", "end": "2025-12-16 21:30:00",
                 "reason": "1800 s into /srv/recordings/arte/Tracks-20251216.ts"}):
            journal.write(json.dumps(line) + "\n")
    # The schedule: the journal's two events (the scheduler takes their outcomes over from
    # the journal), an event that is over without one, one with a long word for a title,
    # and one whose title turns its text around; the command line adds a seventh.
    now = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None, microsecond=0)
    days = lambda n, hour: (now + datetime.timedelta(days=n)).replace(hour=hour, minute=0, second=0)
    stamp = lambda text: datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S")
    schedule_file.write(os.path.join(work, "data/KoraScheduler.tvpi"), [
        ("3sat", "Kulturzeit", stamp("2025-12-16 19:20:00"), stamp("2025-12-16 20:00:00"),
         1101, 28720, 0),
        ("arte", "Tracks", stamp("2025-12-16 21:00:00"), stamp("2025-12-16 21:30:00"),
         1101, 28721, 0),
        ("Phoenix", "Over already", days(-1, 10), days(-1, 11), 1101, 28722, 0),
        ("ONE", LONG_WORD, days(3, 9), days(3, 10), 1101, 28723, 1),
        ("ZDFneo", OVERRIDE, days(4, 9), days(4, 10), 1101, 28724, 1),
    ])
    first = os.path.join(work, "first.tvpi")
    with open(first, "w") as out:
        out.write(event_file("Das Erste HD", "Tatort", 2))
    start([os.path.join(BUILD, "kora-recorder-sim")], "recorder.log")
    start([os.path.join(BUILD, "KoraScheduler"), "--headless", first], "scheduler.log")
    port = free_port()
    start([os.path.join(BUILD, "kora-web"), "--listen", f"127.0.0.1:{port}"], "web.log")
    page = f"http://127.0.0.1:{port}/"
    token = subprocess.run([os.path.join(BUILD, "kora-web"), "--token"], env=env,
                           capture_output=True, text=True, check=True).stdout.strip()

    def page_answers():
        try:
            return request_to("GET", page)[0] == 200
        except OSError:
            return False
    wait_for(page_answers, "kora-web serves its page")
    subprocess.run(["gdbus", "wait", "--session", "--timeout", str(DEADLINE),
                    "KoraScheduler.Document"], env=env, check=True)

    # Another server on another loopback port of the same host.
    Listener.kora_port = port
    elsewhere = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Listener)
    threading.Thread(target=elsewhere.serve_forever, daemon=True).start()

    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1280,1200", "--lang=en-GB"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # the browser refuses root otherwise
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    browser.set_page_load_timeout(DEADLINE)
    wait = WebDriverWait(browser, DEADLINE)
    rows = lambda: browser.find_elements(By.CSS_SELECTOR, "#events tbody tr")
    status = lambda: browser.find_element(By.ID, "status").text
    row_of = lambda title: next(row for row in rows()
                                if title in row.find_elements(By.TAG_NAME, "td")[2].text)
    try:
        browser.get(page)
        wait.until(seen.visibility_of_element_located((By.ID, "token")))
        check(not browser.find_element(By.ID, "sign-in").get_attribute("hidden"),
              "the first visit asks for the token")
        browser.find_element(By.ID, "token").send_keys("not the token")
        browser.find_element(By.CSS_SELECTOR, "#sign-in-form button").click()
        wait.until(lambda _: "not the token" in status())
        check(True, "a wrong token is said")
        field = browser.find_element(By.ID, "token")
        field.clear()
        field.send_keys(token)
        browser.find_element(By.CSS_SELECTOR, "#sign-in-form button").click()
        wait.until(lambda _: len(rows()) == 6)
        cells = [cell.text for cell in row_of("Tatort").find_elements(By.TAG_NAME, "td")]
        check(cells[0] == "on" and cells[1] == "Das Erste HD" and cells[2] == "Tatort",
              f"the page lists the event with its state: {cells}")
        wait.until(lambda _: "Next wake-up" in browser.find_element(By.ID, "wakeup").text)
        check(True, "the next wake-up")
        check(browser.execute_script(
            "return document.getElementById('status').getBoundingClientRect().height") == 0,
              "no blank band under the header while there is nothing to say")
        over = row_of("Over already")
        check(over.find_element(By.TAG_NAME, "td").text.startswith("expired") and
              not over.find_elements(By.CSS_SELECTOR, "button.cancel"),
              "an expired event offers no Cancel")
        check(len(row_of("Tatort").find_elements(By.CSS_SELECTOR, "button.cancel")) == 1,
              "an event to come offers Cancel")

        # What became of a recording, in its event's row: a missed one marked as a failure,
        # a recorded one with its file; the two never look the same.
        wait.until(lambda _: row_of("Kulturzeit").find_elements(By.CSS_SELECTOR, ".outcome"))
        missed, recorded = row_of("Kulturzeit"), row_of("Tracks")
        check("outcome-row-bad" in missed.get_attribute("class") and
              missed.find_element(By.CSS_SELECTOR, ".outcome").text.endswith("missed") and
              "the computer was switched off" in missed.find_element(By.CSS_SELECTOR, ".reason").text,
              "a missed recording is marked in its row, with its reason")
        check(recorded.find_element(By.CSS_SELECTOR, ".outcome").text == "recorded" and
              recorded.find_element(By.CSS_SELECTOR, ".file code").text ==
              "/srv/recordings/arte/Tracks-20251216.ts" and
              "outcome-row-bad" not in recorded.get_attribute("class"),
              "a recorded one says so, with its file")
        look = lambda row: [row.find_element(By.CSS_SELECTOR, ".outcome").value_of_css_property(p)
                            for p in ("color", "background-color")]
        check(look(missed) != look(recorded), f"they look different: {look(missed)} {look(recorded)}")

        # The session: a key in the page's own storage, sent by its script; no cookie.
        key = browser.execute_script("return localStorage.getItem('kora-web-session')")
        check(bool(key) and len(key) == 64, "the session's key is in the origin's storage")
        check(browser.get_cookies() == [], f"no cookie: {browser.get_cookies()}")
        for headers, what in (({}, "without the header"),
                              ({"Cookie": f"kora-web-session={key}"}, "with the key as a cookie"),
                              ({"Authorization": f"Bearer {token}"}, "with the token as the key")):
            check(request_to("GET", page + "api/schedule", headers)[0] == 401,
                  f"a request {what} is refused")
        check(request_to("GET", page + "api/revision", {"Authorization": f"Bearer {key}"})[0] == 200,
              "the page's key is taken")

        # A page on another loopback port, visited by the same browser, gets nothing that
        # lets it act: no key, no cookie, and what it captured changes nothing.
        other = f"http://127.0.0.1:{elsewhere.server_address[1]}/"
        browser.get(other)
        wait_for(lambda: any(r.startswith("GET /done") for r in Listener.requests),
                 "the other page has run")
        captured = "\n".join(Listener.requests)
        check(any(r.startswith("GET /pixel") for r in Listener.requests),
              "the other page had the browser ask it for a picture")
        check(key not in captured and token not in captured and "kora-web" not in captured
              and "Authorization" not in captured,
              "no request to the other port carried the key, the token or a cookie of kora-web's")
        check("GET /storage?null " in captured, "the other origin's storage holds no key")
        forged = {"Origin": page.rstrip("/"), "Content-Type": "application/json"}
        for request in Listener.requests:  # every header it saw, replayed with a forged Origin
            for line in request.splitlines()[1:]:
                name, _, value = line.partition(":")
                if name and name.lower() not in ("host", "origin", "content-length", "connection"):
                    forged[name] = value.strip()
        tatort = json.loads(request_to("GET", page + "api/schedule",
                                 {"Authorization": f"Bearer {key}"})[1])["schedule"]["events"]
        victim = next(event for event in tatort if event["title"] == "Tatort")
        answer = request_to("POST", page + "api/cancel", forged, json.dumps(
            {"station": victim["station"], "start": victim["start"]["dt"]}).encode())
        check(answer[0] == 401, f"replayed with a forged Origin, it is refused: {answer}")
        browser.get(page)
        wait.until(lambda _: len(rows()) == 6)
        check(True, "the page is signed in again from its storage")

        # An upload through the file chooser adds a row; an overlapping one is marked.
        good = os.path.join(work, "Sportschau.tvpi")
        with open(good, "w") as out:
            out.write(event_file("ZDF HD", "Sportschau", 2, 0.5))
        browser.find_element(By.ID, "file").send_keys(good)
        wait.until(lambda _: "Sportschau" in status() and "Adding" not in status())
        check("problem" not in browser.find_element(By.ID, "status").get_attribute("class"),
              f"the upload is said: {status()}")
        wait.until(lambda _: len(rows()) == 7)
        wait.until(lambda _: len(browser.find_elements(By.CSS_SELECTOR, "tr.conflict")) == 2)
        check(True, "the two overlapping events are marked")

        # A refused file: its reason first and whole, the reader's report after it.
        bad = os.path.join(work, "broken.tvpi")
        with open(bad, "w") as out:
            out.write("<tvpi><event><station>x</station></event>")
        browser.find_element(By.ID, "file").send_keys(bad)
        wait.until(seen.visibility_of_element_located((By.ID, "refusal")))
        reason = browser.find_element(By.ID, "refusal-reason").text
        report = browser.find_element(By.ID, "refusal-report").text
        check(status().endswith("was not added.") and "broken.tvpi" in status(),
              f"the status line is a whole sentence: {status()}")
        check(reason.startswith("The file: not well-formed XML"), f"the reason first: {reason[:80]}")
        check("Code = 80004003" in report and "Code" not in reason,
              f"the reader's report apart, after it: {report[:40]!r}")
        check(len(rows()) == 7, "nothing was added")

        # The journal: every outcome, a recorded one's file shown as a file.
        heading = browser.find_element(By.ID, "journal-about").text
        check("recorded" in heading and "missed" in heading, f"the journal says what it holds: {heading}")
        wait.until(lambda _: len(browser.find_elements(By.CSS_SELECTOR, "#journal tbody tr")) == 2)
        recorded, missed = browser.find_elements(By.CSS_SELECTOR, "#journal tbody tr")
        cells = [cell.text for cell in missed.find_elements(By.TAG_NAME, "td")]
        check("missed" in cells[1] and cells[2:4] == ["3sat", "Kulturzeit"] and
              cells[5].startswith("the computer was switched off"), f"the journal: {cells[:5]}")
        details = recorded.find_elements(By.TAG_NAME, "td")[5]
        path = details.find_elements(By.CSS_SELECTOR, ".file code")
        check(len(path) == 1 and path[0].text == "/srv/recordings/arte/Tracks-20251216.ts" and
              "s into" not in details.text, f"a recorded one's file as a file: {details.text!r}")
        check(missed.find_element(By.CSS_SELECTOR, ".outcome").value_of_css_property("color") !=
              recorded.find_element(By.CSS_SELECTOR, ".outcome").value_of_css_property("color"),
              "a missed and a recorded one look different")

        # Right-to-left overrides stay inside their own text.
        title = row_of(OVERRIDE).find_elements(By.TAG_NAME, "td")[2]
        check(title.get_attribute("dir") == "auto", "a title keeps its direction to itself")

        # Every width: nothing wider than the window, every text inside its cell.
        shots = os.path.join(BUILD, "screenshots")
        os.makedirs(shots, exist_ok=True)
        for width in (390, 1100, 1280):
            browser.set_window_size(width, 2400)
            wait.until(lambda _: browser.execute_script("return window.innerWidth") == width)
            wait.until(lambda _: browser.execute_script(
                "return document.documentElement.clientWidth") <= width)
            problems = browser.execute_script(LAYOUT)
            check(problems == [], f"at {width} px everything is inside: {problems[:3]}")
            browser.save_screenshot(os.path.join(shots, f"web-{width}.png"))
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
            second.set_page_load_timeout(DEADLINE)
            second.get(page)
            second.execute_script("localStorage.setItem('kora-web-session', arguments[0])", key)
            second.get(page)
            WebDriverWait(second, DEADLINE).until(
                lambda _: len(second.find_elements(By.CSS_SELECTOR, "#events tbody tr")) == 7)
            second.save_screenshot(os.path.join(shots, "web-phone-200.png"))
            check(second.execute_script("return window.devicePixelRatio") == 2,
                  "the page drawn at 200 %")
        finally:
            second.quit()

        # Cancel removes the row after the question, in which the title is isolated.
        row_of(OVERRIDE).find_element(By.CSS_SELECTOR, "button.cancel").click()
        question = wait.until(seen.alert_is_present())
        check(f"\u2068{OVERRIDE}\u2069" in question.text and "\u2068ZDFneo\u2069" in question.text,
              f"the question isolates the title and the station: {question.text!r}")
        question.accept()
        wait.until(lambda _: len(rows()) == 6 and status().startswith("Cancelled"))
        order = browser.execute_script("""
            const node = document.getElementById('status').firstChild;
            const left = (needle) => {
              const range = document.createRange();
              const at = node.data.indexOf(needle);
              range.setStart(node, at);
              range.setEnd(node, at + needle.length);
              return range.getBoundingClientRect().left;
            };
            return ['Cancelled', 'exe.4pm', 'ZDFneo'].map(left);""")
        check(f"\u2068{OVERRIDE}\u2069" in status() and order == sorted(order),
              f"the cancel is said, the title turned around in itself only: {order}")

        # A change behind the page's back: the page refreshes itself.
        subprocess.run([os.path.join(BUILD, "KoraScheduler"), "--cancel", "--guide-time", "Das Erste HD",
                        time.strftime("%Y%m%d", time.gmtime(int(time.time()) // 86400 * 86400 + 2 * 86400)),
                        "18:15"], env=env, check=False)
        wait.until(lambda _: len(rows()) == 5)
        check(True, "a cancel elsewhere is seen")
    finally:
        browser.quit()
        elsewhere.shutdown()
except Exception as error:  # a condition that never came, named by its line
    frame = [frame for frame in traceback.extract_tb(error.__traceback__)
             if frame.filename == __file__][-1]
    words = str(error).strip().splitlines()
    failures.append(f"{type(error).__name__} at line {frame.lineno} ({frame.line}): "
                    f"{words[0] if words else ''}")
    print(f"FAIL {failures[-1]}")
finally:
    for process in reversed(processes):
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(DEADLINE)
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
