#!/usr/bin/env python3
"""Checks that every object name a window gives its widgets, actions and timers is explained
in the glossary of docs/ARCHITECTURE.md.

Tests and the glossary know the windows' parts by these object names, while the C++ names say
what the parts do; a name that is set in the code but missing from the glossary leaves a reader
with a name nobody explains. The names are found where the code sets them: a string literal
handed to setObjectName(), or handed to a small helper of the same file whose parameter goes on
to setObjectName() (the menu's item(), the setup window's flatButton() and the like). Names
made at run time ("T%1") are skipped; the glossary lists them by hand.

    python3 tools/check-glossary.py [ROOT]     checks the tree at ROOT (default: this tree)
    python3 tools/check-glossary.py --self-test shows that a missing name is caught
"""

import re
import sys
import tempfile
from pathlib import Path

WINDOW_FOLDERS = ("talvir/gui", "setup/gui", "qtplatform")
GLOSSARY_FILE = "docs/ARCHITECTURE.md"
GLOSSARY_HEADING = "## Glossary"

LITERAL = re.compile(
    r'^\s*(?:QStringLiteral|QLatin1String|QString::fromLatin1|QString)?\s*\(?\s*"([^"]*)"\s*\)?\s*$')
# A lambda `auto name = [...](params)` or a function `name(params)`, followed by its body.
DEFINITION = re.compile(
    r'(?:auto\s+(\w+)\s*=\s*\[[^\]]*\]\s*|\b(\w+)\s*)\(([^()]*)\)\s*(?:const\s*)?(?:->\s*[\w:*& <>]+)?\{')


def split_arguments(text, start):
    """The top-level arguments of the call whose '(' is at start, and the index after ')'."""
    depth, args, current, i = 0, [], [], start
    quote = None
    while i < len(text):
        c = text[i]
        if quote:
            current.append(c)
            if c == "\\":
                current.append(text[i + 1])
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
            current.append(c)
        elif c in "([{":
            depth += 1
            if depth > 1:
                current.append(c)
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(current))
                return args, i + 1
            current.append(c)
        elif c == "," and depth == 1:
            args.append("".join(current))
            current = []
        else:
            current.append(c)
        i += 1
    return args, i


def body_at(text, brace):
    depth = 0
    for i in range(brace, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[brace:i + 1]
    return text[brace:]


def literal_name(argument):
    m = LITERAL.match(argument)
    if m and "%" not in m.group(1) and m.group(1):
        return m.group(1)
    return None


def object_names(text):
    """The object names one source file sets."""
    names = set()
    for m in re.finditer(r"\bsetObjectName\s*\(", text):
        args, _ = split_arguments(text, m.end() - 1)
        if args and (name := literal_name(args[0])):
            names.add(name)
    # Helpers that pass one of their parameters on to setObjectName().
    helpers = {}
    for m in DEFINITION.finditer(text):
        helper = m.group(1) or m.group(2)
        if helper in ("if", "for", "while", "switch", "catch", "return"):
            continue
        params = [p.strip() for p in m.group(3).split(",")]
        param_names = [re.findall(r"(\w+)\s*(?:=.*)?$", p)[0] if re.findall(r"(\w+)\s*(?:=.*)?$", p) else ""
                       for p in params]
        body = body_at(text, m.end() - 1)
        for call in re.finditer(r"\bsetObjectName\s*\(", body):
            args, _ = split_arguments(body, call.end() - 1)
            used = set(re.findall(r"\w+", args[0])) if args else set()
            for index, param in enumerate(param_names):
                if param and param in used:
                    helpers[helper] = index
    for helper, index in helpers.items():
        for call in re.finditer(r"\b%s\s*\(" % re.escape(helper), text):
            args, _ = split_arguments(text, call.end() - 1)
            if index < len(args) and (name := literal_name(args[index])):
                names.add(name)
    return names


def glossary_names(markdown):
    start = markdown.find(GLOSSARY_HEADING)
    if start < 0:
        return set()
    end = markdown.find("\n## ", start + 1)
    section = markdown[start:end if end >= 0 else len(markdown)]
    return set(re.findall(r"`([^`\s]+)`", section))


def check(root):
    root = Path(root)
    explained = glossary_names((root / GLOSSARY_FILE).read_text(encoding="utf-8"))
    problems = []
    for folder in WINDOW_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            for name in sorted(object_names(path.read_text(encoding="utf-8"))):
                if name not in explained:
                    problems.append(f"{path.relative_to(root)}: object name `{name}` is not in "
                                    f"the glossary of {GLOSSARY_FILE}")
    return problems


def self_test():
    source = """
auto item = [this](QMenu* menu, const char* name, const QString& caption) {
    auto* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
};
QFrame* frame(QWidget* parent, const char* name, QRect geometry)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}
void build()
{
    m_pane->setObjectName(QStringLiteral("RE1"));
    m_exit = item(m_menu, "N4", QStringLiteral("Exit"));
    m_panel = frame(this, "TC1", {0, 0, 1, 1});
    timer->setObjectName(QStringLiteral("T%1").arg(1));
}
"""
    complete = "## Glossary\n\n| `RE1` | `N4` | `TC1` |\n\n## Next\n`Other`\n"
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        (root / "docs").mkdir()
        (root / "talvir/gui").mkdir(parents=True)
        (root / "talvir/gui/Window.cpp").write_text(source, encoding="utf-8")
        (root / GLOSSARY_FILE).write_text(complete, encoding="utf-8")
        if problems := check(root):
            failures.append("a complete glossary was refused: " + "; ".join(problems))
        for missing in ("RE1", "N4", "TC1"):
            (root / GLOSSARY_FILE).write_text(complete.replace(f"`{missing}`", "x"), encoding="utf-8")
            problems = check(root)
            if not any(f"`{missing}`" in p for p in problems):
                failures.append(f"a glossary without `{missing}` passed")
        (root / GLOSSARY_FILE).write_text(complete.replace("`TC1`", "x") + "`TC1`\n",
                                          encoding="utf-8")
        if not check(root):
            failures.append("a name found only outside the glossary's section passed")
    for f in failures:
        print("self-test:", f)
    return 1 if failures else 0


def main(argv):
    if argv[1:2] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else Path(__file__).resolve().parent.parent
    problems = check(root)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
