#!/usr/bin/env python3
"""Checks the include directions of the source tree and the naming of the test suites.

Layers, from the bottom up (an include may only point at its own layer or one it lists):
  common      common/                      nothing of the project
  settings    settings/                    common
  engine      talvir/ outside talvir/gui/  common, settings          (no Qt)
  setup       setup/ outside setup/gui/    common, settings          (no Qt)
  qtplatform  qtplatform/                  common, settings
  talvir_gui  talvir/gui/                  common, settings, engine, qtplatform
  setup_gui   setup/gui/                   common, settings, setup, qtplatform
Inside talvir/gui/ only the main window's own files (MainWindow*.cpp) and the program's
assembly (Program.*) include MainWindow.h; the other windows reach it through MainWindowLink.h.
Folders must not include each other in a circle. Every suite of tests/.../foo_bar_test.cpp
is named FooBar or begins with it.

Usage: check-layout.py [SOURCE_DIR]    check the tree (exit 1 on any finding)
       check-layout.py --self-test     show that the check catches what it is meant to
"""
import os
import re
import sys

ALLOWED = {
    "common": {"common"},
    "settings": {"common", "settings"},
    "engine": {"common", "settings", "engine"},
    "setup": {"common", "settings", "setup"},
    "qtplatform": {"common", "settings", "qtplatform"},
    "talvir_gui": {"common", "settings", "engine", "qtplatform", "talvir_gui"},
    "setup_gui": {"common", "settings", "setup", "qtplatform", "setup_gui"},
}
WITHOUT_QT = {"common", "settings", "engine", "setup"}
SOURCE_ROOTS = ("common/", "settings/", "talvir/", "setup/", "qtplatform/")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
QT_HEADER = re.compile(r"^(Q[A-Z]\w*|Qt\w*/|qt\w*\.h)")


def layer(path):
    if path.startswith("talvir/gui/"):
        return "talvir_gui"
    if path.startswith("setup/gui/"):
        return "setup_gui"
    for root, name in (("common/", "common"), ("settings/", "settings"), ("talvir/", "engine"),
                       ("setup/", "setup"), ("qtplatform/", "qtplatform")):
        if path.startswith(root):
            return name
    return None


def folder(path):
    return os.path.dirname(path)


def find_cycles(edges):
    """Folder cycles, each as a list of folders."""
    cycles, state, stack = [], {}, []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                cycles.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 2

    for node in sorted(edges):
        if node not in state:
            visit(node)
    return cycles


MAIN_WINDOW = "talvir/gui/MainWindow.h"
MAIN_WINDOW_OWNERS = re.compile(r"^talvir/gui/(MainWindow\w*\.cpp|Program\.(h|cpp))$")


def camel(stem):
    return "".join(part[:1].upper() + part[1:] for part in stem.split("_"))


SUITE = re.compile(r"\b(?:TEST|TEST_F|TEST_P|TYPED_TEST)\(\s*(\w+)\s*,")


def check(files):
    """files: {relative path: text}. Returns the findings."""
    findings, edges = [], {}
    for path, text in sorted(files.items()):
        if path.startswith(SOURCE_ROOTS) and path.endswith((".h", ".cpp")):
            own = layer(path)
            for kind, target in INCLUDE.findall(text):
                if kind == "<":
                    if own in WITHOUT_QT and QT_HEADER.match(target):
                        findings.append(f"{path}: includes the Qt header <{target}>, but {own} code is without Qt")
                    continue
                other = layer(target)
                if other is None:
                    continue
                if other not in ALLOWED[own]:
                    findings.append(f'{path}: {own} may not include "{target}" ({other})')
                if target == MAIN_WINDOW and own == "talvir_gui" and not MAIN_WINDOW_OWNERS.match(path):
                    findings.append(f'{path}: includes "{target}"; a window reaches the main window through MainWindowLink.h')
                if folder(target) != folder(path):
                    edges.setdefault(folder(path), set()).add(folder(target))
        if path.startswith("tests/") and path.endswith("_test.cpp"):
            unit = camel(os.path.basename(path)[: -len("_test.cpp")])
            for suite in sorted(set(SUITE.findall(text))):
                if not suite.startswith(unit):
                    findings.append(f"{path}: suite {suite} is not named after the unit {unit}")
    for cycle in find_cycles(edges):
        findings.append("folders include each other in a circle: " + " -> ".join(cycle))
    return findings


def read_tree(top):
    files = {}
    for base in SOURCE_ROOTS + ("tests/",):
        for dirpath, _, names in os.walk(os.path.join(top, base)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    full = os.path.join(dirpath, name)
                    with open(full, encoding="utf-8", errors="replace") as f:
                        files[os.path.relpath(full, top)] = f.read()
    return files


def self_test():
    sound = {
        "common/A.h": "#include <string>\n",
        "talvir/dialogue/B.cpp": '#include "common/A.h"\n#include "talvir/core/C.h"\n',
        "talvir/core/C.h": "#include <vector>\n",
        "talvir/gui/W.cpp": '#include "talvir/dialogue/B.h"\n#include <QWidget>\n',
        "tests/dialogue/kb_line_test.cpp": "TEST(KbLineForms, X)\n",
    }
    assert check(sound) == [], check(sound)
    faults = {
        "a dialogue file including a window header": {"talvir/dialogue/B.cpp": '#include "talvir/gui/MainWindow.h"\n'},
        "engine code including Qt": {"talvir/core/C.h": "#include <QString>\n"},
        "common including the engine": {"common/A.h": '#include "talvir/core/C.h"\n'},
        "a new folder cycle": {"talvir/core/C.h": '#include "talvir/dialogue/B.h"\n'},
        "settings including the configuration tool": {"settings/S.h": '#include "setup/R.h"\n'},
        "the configuration tool including Talvir's windows": {"setup/gui/T.cpp": '#include "talvir/gui/QtPorts.h"\n'},
        "a window including the main window's header": {"talvir/gui/W.cpp": '#include "talvir/gui/MainWindow.h"\n'},
        "a suite not named after its unit": {"tests/dialogue/kb_line_test.cpp": "TEST(Parse, X)\n"},
    }
    for what, change in faults.items():
        tree = dict(sound, **change)
        found = check(tree)
        assert found, f"the check missed {what}"
        print(f"caught {what}: {found[0]}")
    print("self-test passed")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    findings = check(read_tree(top))
    for f in findings:
        print(f)
    if findings:
        print(f"{len(findings)} layout finding(s); docs/ARCHITECTURE.md has the rules")
        return 1
    print("layout check passed: include directions, no folder cycles, suites named after their units")
    return 0


if __name__ == "__main__":
    sys.exit(main())
