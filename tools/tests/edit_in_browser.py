#!/usr/bin/python3
"""The shipped settings editor as a player runs it, under Wine.

Usage: edit_in_browser.py WINE_RUN HUD_EDIT_EXE HUD_ASI HUD_INI WORK_FOLDER

Starts hud_edit.exe --no-browser on a copy of the shipped settings file (with a
per-weapon section added), then:
- the address is its first line; --version, an unknown option, a missing plug-in; a
  copy in a game's tools folder started without a file edits the plug-in's hud.ini;
- its API over the network: /keys lists every key of the shipped file; requests without
  the token, with a foreign Host or Origin, or with a body over 64 KiB are refused and
  change nothing; /set draws the box at the width set; /reload drops the change;
- in headless Chromium: the page loads, Weapon.BoxWidth is changed in its control,
  hovering the weapon box marks its keys, Save writes exactly that line, dragging the box
  sets its place, a file saved meanwhile by another program is not overwritten, and Quit
  ends the editor with exit status 0.
Leaves a screenshot of the page, WORK_FOLDER/editor.png.
"""
import http.client
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

run, exe, asi, shipped_ini, work = sys.argv[1:6]
failures = []


def expect(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def tool(*args):
    done = subprocess.run([run, exe, *args], capture_output=True, timeout=120)
    return done.returncode, done.stdout.decode("utf-8", "replace") + done.stderr.decode("utf-8", "replace")


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
plugin = os.path.join(work, "hud.asi")
ini = os.path.join(work, "hud.ini")
shutil.copy(asi, plugin)
with open(shipped_ini, "rb") as f:
    original = f.read() + b"\r\n; my names\r\n[Names]\r\nPISTOL=Colt\r\n"
with open(ini, "wb") as f:
    f.write(original)

status, out = tool("--version")
expect(status == 0 and re.search(r"hud_edit \d+\.\d+\.\d+", out) is not None, "--version names the version")
status, out = tool("--frobnicate")
expect(status == 2 and "unknown option --frobnicate" in out, "an unknown option is a usage error")
status, out = tool("--no-browser", "--no-pause", "--plugin", os.path.join(work, "absent.asi"), ini)
expect(status == 2 and "no plug-in at" in out, "a missing plug-in is named")

# A double-click on the copy in the download's tools folder edits the settings file of the
# plug-in one folder up (--no-browser aside, it is started without arguments).
game = os.path.join(work, "game")
os.makedirs(os.path.join(game, "tools"))
shutil.copy(asi, os.path.join(game, "hud.asi"))
shutil.copy(exe, os.path.join(game, "tools", "hud_edit.exe"))
found = subprocess.Popen([run, os.path.join(game, "tools", "hud_edit.exe"), "--no-browser"], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
try:
    first = found.stdout.readline().decode("utf-8", "replace").rstrip("\r\n")
    second = found.stdout.readline().decode("utf-8", "replace").rstrip("\r\n")
    m = re.fullmatch(r"Editor: http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32})", first)
    expect(m is not None and second.lower().endswith("\\game\\hud.ini; the page's quit or ctrl+c ends the editor."),
           f"a double-click edits the plug-in's own settings file: {second!r}")
    if m is not None:
        c = http.client.HTTPConnection("127.0.0.1", int(m.group(1)), timeout=30)
        c.request("POST", f"/quit?token={m.group(2)}")
        c.getresponse().read()
    found.wait(timeout=30)
    expect(found.returncode == 0 and not os.path.exists(os.path.join(game, "hud.ini")),
           "it ends at /quit and writes nothing unless asked to save")
finally:
    if found.poll() is None:
        found.kill()
        found.wait()

editor = subprocess.Popen([run, exe, "--no-browser", "--plugin", plugin, ini], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
try:
    first = editor.stdout.readline().decode("utf-8", "replace").rstrip("\r\n")
    m = re.fullmatch(r"Editor: (http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32}))", first)
    expect(m is not None, f"the first line is the address: {first!r}")
    if m is None:
        print(editor.stdout.read(4096).decode("utf-8", "replace"))
        sys.exit(1)
    url, port, token = m.group(1), int(m.group(2)), m.group(3)

    def request(method, path, body=None, headers=None, host=None):
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        c.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
        c.putheader("Host", host or f"127.0.0.1:{port}")
        for name, value in (headers or {}).items():
            c.putheader(name, value)
        data = body.encode("utf-8") if isinstance(body, str) else body
        c.putheader("Content-Length", str(len(data or b"")))
        c.endheaders()
        if data:
            try:
                c.send(data)
            except (BrokenPipeError, ConnectionResetError):
                pass  # a refused body may be cut off
        r = c.getresponse()
        answer = r.status, r.read()
        c.close()
        return answer

    def file_bytes():
        with open(ini, "rb") as f:
            return f.read()

    status, body = request("GET", f"/keys?token={token}")
    names = {k["name"] for k in json.loads(body)["keys"]} if status == 200 else set()
    shipped_keys, section = set(), None
    for line in original.decode("latin-1").split("\r\n"):
        if line.startswith("["):
            section = line.strip("[]")
        elif "=" in line and not line.startswith(";") and section in ("Icon", "Bars", "Weapon", "Context", "Plugin"):
            shipped_keys.add(section + "." + line.split("=")[0].strip())
    expect(status == 200 and shipped_keys and shipped_keys <= names,
           f"/keys lists every key of the shipped file ({len(names)} keys; missing {sorted(shipped_keys - names)})")

    setting = json.dumps({"key": "Weapon.BoxWidth", "value": "0.5"})
    for what, method, path, kwargs, expected in [
        ("no token", "GET", "/keys", {}, 403),
        ("another token", "POST", "/set?token=" + "0" * 32, {"body": setting}, 403),
        ("a foreign Host", "POST", f"/set?token={token}", {"body": setting, "host": f"attacker.example:{port}"}, 421),
        ("a foreign Origin", "POST", f"/set?token={token}",
         {"body": setting, "headers": {"Origin": "http://attacker.example"}}, 403),
        ("a body over 64 KiB", "POST", f"/set?token={token}", {"body": "{\"a\":\"" + "x" * 70000 + "\"}"}, 413),
        ("a save from another page", "POST", f"/save?token={token}", {"headers": {"Origin": "null"}}, 403),
    ]:
        status, _ = request(method, path, **kwargs)
        expect(status == expected, f"{what}: {status}, expected {expected}")
    status, body = request("GET", f"/keys?token={token}")
    width = [k for k in json.loads(body)["keys"] if k["name"] == "Weapon.BoxWidth"][0]
    expect(width["value"] == "0.24" and not width["changed"] and file_bytes() == original,
           "the refused requests changed nothing")

    started = time.monotonic()
    status, body = request("POST", f"/set?token={token}", json.dumps({"key": "Weapon.BoxWidth", "value": "0.3"}),
                           headers={"Content-Type": "application/json", "Origin": f"http://127.0.0.1:{port}"})
    took = (time.monotonic() - started) * 1000
    box = [p for p in json.loads(body)["pieces"] if p["name"] == "weapon box"] if status == 200 else []
    expect(box and abs(box[0]["w"] * 1280 / 720 - 0.3) < 1e-5,
           f"/set of Weapon.BoxWidth=0.3 draws a box 0.3 screen heights wide ({took:.0f} ms)")
    status, png = request("GET", json.loads(body)["frame"] if status == 200 else "/frame.png")
    expect(status == 200 and png.startswith(b"\x89PNG"), "the frame is a PNG picture")
    status, body = request("POST", f"/reload?token={token}")
    width = [k for k in json.loads(body)["keys"] if k["name"] == "Weapon.BoxWidth"][0] if status == 200 else {}
    expect(width.get("value") == "0.24" and file_bytes() == original, "/reload drops the change")

    # The page in headless Chromium (this machine has no network).
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="hud-edit-chromium-")
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1600,1000", "--user-data-dir=" + profile]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        wait = WebDriverWait(driver, 60)
        driver.get(url)
        wait.until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "1")
        wait.until(lambda d: d.execute_script("return document.getElementById('picture').naturalWidth") > 0)
        control = driver.find_element(By.NAME, "Weapon.BoxWidth")
        expect(control.get_attribute("value") == "0.24", "the page shows the file's value")
        picture = driver.find_element(By.ID, "picture").get_attribute("src")
        # Typed over the old value (a clear would send an empty value first).
        control.send_keys(Keys.CONTROL, "a")
        control.send_keys("0.3", Keys.TAB)
        wait.until(lambda d: d.find_element(By.ID, "picture").get_attribute("src") != picture)

        def box_width(d):
            box = d.find_element(By.CSS_SELECTOR, ".piece[title='weapon box']")
            return float(d.execute_script("return parseFloat(arguments[0].style.width)", box))
        try:
            WebDriverWait(driver, 30).until(lambda d: abs(box_width(d) - 16.875) < 0.01)
            wide = True
        except Exception:
            wide = False
        expect(wide, f"the new picture's box is 0.3 screen heights wide ({box_width(driver):.3f}% of the width)")
        box = driver.find_element(By.CSS_SELECTOR, ".piece[title='weapon box']")
        # Its left end, where no icon or text lies over it.
        ActionChains(driver).move_to_element_with_offset(box, -box.size["width"] // 2 + 4, 0).perform()
        row = driver.find_element(By.ID, "row-Weapon.BoxWidth")
        expect("marked" in row.get_attribute("class"), "hovering the weapon box marks its keys")
        driver.save_screenshot(os.path.join(work, "editor.png"))
        driver.find_element(By.ID, "save").click()
        wait.until(lambda d: d.find_element(By.ID, "status").text.startswith("Saved"))
        before, after = original.split(b"\r\n"), file_bytes().split(b"\r\n")
        differ = [(a, b) for a, b in zip(before, after) if a != b]
        expect(len(before) == len(after) and differ == [(b"BoxWidth=0.24", b"BoxWidth=0.3")],
               f"the save changed exactly the BoxWidth line: {differ}")

        # Dragging the box left and up sets its distance from the right edge and the top of
        # its name plate, from where they stood (both keys ask for the automatic place).
        box = driver.find_element(By.CSS_SELECTOR, ".piece[title='weapon box']")
        drawn = {p["name"]: p for p in json.loads(request("GET", f"/frame?token={token}")[1])["pieces"]}
        plate, right = drawn["name plate"], drawn["weapon box"]["x"] + drawn["weapon box"]["w"]
        ActionChains(driver).click_and_hold(box).move_by_offset(-60, -15).move_by_offset(-60, -15).release().perform()
        margin, top = driver.find_element(By.NAME, "Weapon.RightMargin"), driver.find_element(By.NAME, "Weapon.Y")
        wait.until(lambda d: margin.get_attribute("value") not in ("", "-1") and top.get_attribute("value") not in ("", "-1"))
        shown = driver.find_element(By.ID, "picture").size
        expect(abs(float(margin.get_attribute("value")) - (1 - right + 120 / shown["width"])) < 0.01 and
               abs(float(top.get_attribute("value")) - (plate["y"] - 30 / shown["height"])) < 0.01,
               f"dragging the box 120 px left and 30 px up set RightMargin={margin.get_attribute('value')}, "
               f"Y={top.get_attribute('value')} (the plate's top was {plate['y']:.3f})")

        # Another program saves the file meanwhile: the page's save is refused and says so.
        theirs = file_bytes().replace(b"BoxHeight=0.09", b"BoxHeight=0.1")
        time.sleep(0.5)
        with open(ini, "wb") as f:
            f.write(theirs)
        driver.find_element(By.ID, "save").click()
        wait.until(lambda d: "changed by another program" in d.find_element(By.ID, "status").text)
        expect(file_bytes() == theirs, "a file saved meanwhile is not overwritten")

        driver.find_element(By.ID, "quit").click()
        editor.wait(timeout=30)
        expect(editor.returncode == 0, f"Quit ends the editor with exit status {editor.returncode}")
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
finally:
    if editor.poll() is None:
        editor.kill()
        editor.wait()
    print(editor.stdout.read().decode("utf-8", "replace"))

sys.exit(1 if failures else 0)
