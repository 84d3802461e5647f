#!/usr/bin/env python3
"""Checks what a screen reader sees of Talvir and TalvirSetup, through the accessibility bus.

Starts a private X server (Xvfb) and the accessibility bus (at-spi-bus-launcher, which starts
at-spi2-registryd), then Talvir in a fresh working directory, and reads the tree with pyatspi:

  - every push button, menu item, edit field and key of the main window, the virtual keyboard,
    the editor, the about window and "Выученное" has a non-empty name;
  - a phrase typed into the input line and sent with "Сказать" makes the dialogue pane report
    the inserted text (object:text-changed:insert), which is what a screen reader reads out;
  - the same names check on TalvirSetup's window.

Run it inside its own session bus, so nothing of the desktop it runs on is touched:

    dbus-run-session -- python3 tools/a11y-check.py --talvir build/talvir \\
        --setup build/talvir-setup

Exit status 0 when everything holds, 1 with the findings on standard error otherwise. Every
wait has a limit; the whole check takes a few seconds.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

NAMED_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON: "push button",
    pyatspi.ROLE_TOGGLE_BUTTON: "toggle button",
    pyatspi.ROLE_MENU_ITEM: "menu item",
    pyatspi.ROLE_CHECK_MENU_ITEM: "menu item",
    pyatspi.ROLE_RADIO_MENU_ITEM: "menu item",
    pyatspi.ROLE_MENU: "menu",
    pyatspi.ROLE_TEXT: "edit field",
    pyatspi.ROLE_ENTRY: "edit field",
    pyatspi.ROLE_SPIN_BUTTON: "edit field",
    pyatspi.ROLE_COMBO_BOX: "list",
    pyatspi.ROLE_CHECK_BOX: "check box",
    pyatspi.ROLE_RADIO_BUTTON: "radio button",
    pyatspi.ROLE_SLIDER: "slider",
}

WAIT_LIMIT = 20.0  # seconds for a program or a window to show up on the bus


class Failure(Exception):
    pass


def wait_for(what, probe, limit=WAIT_LIMIT):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    raise Failure(f"{what}: not there after {limit:.0f} s")


def start_display():
    """A private X server; returns the process and its display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    end = time.monotonic() + WAIT_LIMIT
    while not number.endswith(b"\n") and time.monotonic() < end:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        raise Failure("Xvfb did not start")
    return server, ":" + number.decode().strip()


def applications(name):
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.name == name:
                found.append(app)
        except Exception:  # an application that went away while we looked
            continue
    return found


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def frames(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def find(root, role, name):
    for node in walk(root):
        try:
            if node.getRole() == role and node.name == name:
                return node
        except Exception:
            continue
    return None


def unnamed(root, where):
    """Findings: every control of the kinds a screen reader names, left without a name."""
    findings = []
    checked = 0
    for node in walk(root):
        try:
            role = node.getRole()
            if role not in NAMED_ROLES:
                continue
            checked += 1
            if not node.name.strip():
                path = []
                parent = node.parent
                while parent is not None and len(path) < 4:
                    path.append(parent.name or parent.getRoleName())
                    parent = parent.parent
                findings.append(f"{where}: a {NAMED_ROLES[role]} without a name "
                                f"(inside {' / '.join(path)})")
        except Exception:
            continue
    return findings, checked


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click", "Click", "Toggle", "toggle"):
            action.doAction(i)
            return
    action.doAction(0)


def menu_item(app, name):
    item = None
    for frame in frames(app):
        item = item or find(frame, pyatspi.ROLE_MENU_ITEM, name)
    if item is None:
        raise Failure(f"no menu item «{name}»")
    return item


def window(app, title):
    return wait_for(f"the window «{title}»",
                    lambda: next((f for f in frames(app) if f.name == title), None))


def gone(app, title):
    def closed():
        return all(f.name != title or not f.getState().contains(pyatspi.STATE_SHOWING)
                   for f in frames(app))
    try:
        wait_for(f"the window «{title}» closing", closed, limit=5)
    except Failure:
        names = [(f.name, f.getState().getStates()) for f in frames(app)]
        raise Failure(f"the window «{title}» did not close: {names}")


def check_talvir(app):
    findings = []
    main = wait_for("Talvir's main window",
                    lambda: next((f for f in frames(app) if "ТАЛЬВИР" in f.name), None))
    found, checked = unnamed(main, "main window")
    findings += found
    if checked < 30:
        findings.append(f"main window: only {checked} controls seen; the tree is incomplete")

    # A phrase sent from the input line: the pane tells what it inserted.
    line = wait_for("the input line", lambda: find(main, pyatspi.ROLE_TEXT, "Ваша фраза"))
    pane = find(main, pyatspi.ROLE_TEXT, "Диалог")
    if pane is None:
        raise Failure("no dialogue pane named «Диалог»")
    inserted = []

    def heard(event):
        try:
            if event.source.name == "Диалог":
                inserted.append(str(event.any_data))
                if os.environ.get("A11Y_CHECK_VERBOSE"):
                    print(f"heard: {event.type} {event.detail1} {event.any_data!r}",
                          file=sys.stderr)
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(heard, "object:text-changed:insert")

    def send():
        line.queryEditableText().setTextContents("привет")
        speak = wait_for("«Сказать» enabled",
                         lambda: (lambda b: b if b is not None and b.getState().contains(
                             pyatspi.STATE_ENABLED) else None)(
                                 find(main, pyatspi.ROLE_PUSH_BUTTON, "Сказать")), limit=5)
        press(speak)
        return False

    def lines():
        return [text for text in inserted if text.strip("\u2029\n ")]

    def answered():
        heard = lines()
        return "Привет." in heard and heard.index("Привет.") + 1 < len(heard)

    def stop_when_heard():
        # The phrase and the reply; a moment more shows whether anything is told twice.
        if answered():
            GLib.timeout_add(300, lambda: pyatspi.Registry.stop() or False)
            return False
        return True

    GLib.idle_add(send)
    GLib.timeout_add(100, stop_when_heard)
    GLib.timeout_add_seconds(10, lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(heard, "object:text-changed:insert")
    heard = lines()
    if not answered():
        findings.append(f"the pane did not report the phrase and the reply as inserted text "
                        f"(heard: {inserted!r})")
    elif any(a == b for a, b in zip(heard, heard[1:])):
        findings.append(f"the pane reported a line more than once, so it would be read out "
                        f"twice (heard: {inserted!r})")

    # The other windows, each opened from the menu and closed again.
    for item, title in (("Ре&дактор", "Редактор"), ("Выученное...", "Выученное"),
                        ("&О программе...", "О программе")):
        press(menu_item(app, item.replace("&", "")))
        frame = window(app, title)
        found, _ = unnamed(frame, f"window «{title}»")
        findings += found
        closer = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Отмена") or \
            find(frame, pyatspi.ROLE_PUSH_BUTTON, "Закрыть")
        if closer is not None:
            press(closer)
            gone(app, title)

    press(menu_item(app, "Вызвать виртуальную клавиатуру"))
    keyboard = window(app, "Виртуальная клавиатура")
    found, checked = unnamed(keyboard, "virtual keyboard")
    findings += found
    if checked < 63:
        findings.append(f"virtual keyboard: only {checked} keys and items seen, 63 keys expected")
    if find(keyboard, pyatspi.ROLE_PUSH_BUTTON, "Буква А") is None:
        findings.append("virtual keyboard: no key named «Буква А»")
    return findings


def check_setup(app):
    frame = wait_for("TalvirSetup's window", lambda: next(iter(frames(app)), None))
    found, checked = unnamed(frame, "TalvirSetup")
    if checked < 12:
        found.append(f"TalvirSetup: only {checked} controls seen; the tree is incomplete")
    return found


def run(program, args, env, workdir, check):
    process = subprocess.Popen([program, "--workdir", workdir] + args,
                               cwd=os.path.dirname(workdir), env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    name = os.path.basename(program)
    try:
        app = wait_for(f"{name} on the accessibility bus", lambda: next(iter(applications(name)),
                                                                       None))
        return check(app)
    finally:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--talvir", required=True)
    parser.add_argument("--setup", required=True)
    parser.add_argument("--bus-launcher", default="/usr/libexec/at-spi-bus-launcher")
    options = parser.parse_args()
    options.talvir = os.path.abspath(options.talvir)
    options.setup = os.path.abspath(options.setup)
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        sys.exit("a11y-check: run it inside dbus-run-session")

    server, display = start_display()
    helpers = [server]
    scratch = tempfile.mkdtemp(prefix="talvir-a11y-")
    try:
        os.environ["DISPLAY"] = display
        launcher = subprocess.Popen([options.bus_launcher, "--launch-immediately"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        helpers.append(launcher)
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                   XDG_DATA_HOME=os.path.join(scratch, "data"), LANG="C.UTF-8")
        wait_for("the accessibility bus", lambda: pyatspi.Registry.getDesktop(0) is not None)
        findings = run(options.talvir, [], env, os.path.join(scratch, "talvir"), check_talvir)
        findings += run(options.setup, [], env, os.path.join(scratch, "talvir"), check_setup)
    except Failure as failure:
        findings = [str(failure)]
    finally:
        for helper in reversed(helpers):
            helper.terminate()
            try:
                helper.wait(5)
            except subprocess.TimeoutExpired:
                helper.kill()
        shutil.rmtree(scratch, ignore_errors=True)
    for finding in findings:
        print(f"a11y-check: {finding}", file=sys.stderr)
    if not findings:
        print("a11y-check: every control has a name, and a new line of the dialogue is announced")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
