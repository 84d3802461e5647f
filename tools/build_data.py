#!/usr/bin/env python3
"""Write the delivered working directory data/ from the UTF-8 sources in tools/data_src.

The program reads Windows-1251 text with CR LF line ends, so the sources stay editable
in UTF-8 and this script does the conversion. Run it after editing a source:

    python3 tools/build_data.py

Knowledge-base sources (data_src/words/*.txt, taken in file-name order):
  - "#" lines and blank lines are notes for the editor and are left out;
  - "KEY / KEY2 ^answers" gives one line per key, all with the same answers; the keys of
    one group are written longest first, so that none hides a longer one behind it;
  - a key with "Ё" is also written with "Е", since people rarely type "ё", unless that twin
    would fire inside unrelated words («ЕЩЕ» in «вещей»);
  - "_" lines after a key group form its branch block, repeated after every key of the
    group (a branch scan only looks at the lines right below the line that answered).
Pools and canned lines (data_src/<name>.txt): one line each; "#" and blank lines left out.
ReadMe.Txt (data_src/readme.txt) is copied line by line as it is.

    python3 tools/build_data.py --check   # writes nothing; exit 1 unless data/ is what the
                                          # sources give, byte for byte
"""
import glob
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "data_src")
OUT = os.path.join(os.path.dirname(HERE), "data")

POOLS = {
    "w1.txt": "Base/W1.Dat",
    "w2.txt": "Base/W2.Dat",
    "povtor.txt": "Base/Povtor.Dat",
    "x.txt": "Base/X.Dat",
    "bigstring.txt": "Base/BigString.Dat",
    "cpupvt.txt": "Base/CPUpvt.dat",
    "ai.txt": "Base/AI.dat",
    "begin.txt": "Base/Begin.dat",
    "pause.txt": "Base/Pause.Dat",
}
EMPTY = ["Base/Collection.Dat", "Base/Log.dat"]
RESERVED = "^_;@|"

# Rows 1..31 of Config.ini; None is a spacer row, written as an empty line.
CONFIG = [
    None, None,
    "Visual effect=Yes",
    "Sound effect=Yes",
    None, None,
    "Colour main background=12632256",
    "Colour background fields output Strings=12632256",
    "Colour background fields input Strings=12632256",
    None, None,
    'Colour fonts push buttons on panels "To speak"=0',
    'Colour fonts push buttons on panels "Cansel"=0',
    'Colour fonts push buttons on panels "En/Rus"=0',
    'Colour Strings "User"=0',
    'Colour Strings "Cpu"=0',
    'Colour Strings "My String"=0',
    None,
    "Font 1=MS Sans Serif",
    "Style 1=[]",
    "Size 1=8",
    None,
    "Font 2=MS Sans Serif",
    "Style 2=[]",
    "Size 2=8",
    None,
    "Font 3=MS Sans Serif",
    "Style 3=[]",
    "Size 3=8",
    None,
    "Adres=D:\\Txt.Dat",
]


def fail(where, message):
    sys.exit("%s: %s" % (where, message))


def source_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f]


OUTPUT = {}  # relpath -> bytes, filled by write()


def write(relpath, lines):
    OUTPUT[relpath] = b"".join(line.encode("cp1251") + b"\r\n" for line in lines)


# The rule of talvir --check for a key word that fires inside other words (tools/kb_lint.py
# and talvir/kbcheck/BaseCheck.cpp say the same): three letters or more, not among the
# dictionary's most frequent words, inside at least 20 dictionary words other than at their
# start and at least three times as many as begin with it.
FRAGMENT_INSIDE = 20
FRAGMENT_RATIO = 3
FRAGMENT_COMMON = 300
_dictionary = []
_fragment = {}


def fires_inside(word):
    if word in _fragment:
        return _fragment[word]
    if not _dictionary:
        with open(os.path.join(OUT, "Base", "dictionary.dat"), "rb") as f:
            _dictionary.extend(f.read().decode("cp1251").upper().split("\r\n"))
    starts = inside = 0
    if len(word) >= 3 and word not in _dictionary[:FRAGMENT_COMMON]:
        for w in _dictionary:
            at = w.find(word)
            if at == 0:
                starts += 1
            elif at > 0:
                inside += 1
    _fragment[word] = inside >= FRAGMENT_INSIDE and inside >= FRAGMENT_RATIO * starts
    return _fragment[word]


def with_plain_e(keys):
    """Each key, and for a key with Ё its twin with Е, unless a word of the twin would fire
    inside other words where the Ё-word does not («ЕЩЕ» stands inside «вещей»)."""
    out = []
    for k in keys:
        out.append(k)
        if "Ё" in k:
            twin = k.replace("Ё", "Е")
            if not any("Ё" in a and fires_inside(b) for a, b in zip(k.split(" "), twin.split(" "))):
                out.append(twin)
    # a twin the group already spells out («_ВСЁ / _ВСЕ») is written once
    seen = set()
    return [k for k in out if not (k in seen or seen.add(k))]


def encodable(text, where):
    for c in text:
        try:
            c.encode("cp1251")
        except UnicodeEncodeError:
            fail(where, "%r (U+%04X) is no Windows-1251 character" % (c, ord(c)))


def parse_group(text, where):
    """'__KEY / __KEY2 ^answers' -> (depth, [keys], answers)."""
    encodable(text, where)
    head, sep, answers = text.partition("^")
    if not sep:
        fail(where, "no ^")
    depth = len(head) - len(head.lstrip("_"))
    keys = []
    for k in head.split("/"):
        k = k.strip()
        d = len(k) - len(k.lstrip("_"))
        k = k[d:]
        if d != depth or not k:
            fail(where, "bad key %r" % k)
        if k != k.upper() or any(c in k for c in RESERVED + ",.!?"):
            fail(where, "key must be capitals without punctuation: %r" % k)
        keys.append(k)
    body = answers[:-1] if answers.endswith("@") else answers
    if not body.endswith(";"):
        fail(where, "answers must end with ;")
    for entry in body[:-1].split(";"):
        text, _, tail = entry.partition("|")
        if not text or any(c in text + tail for c in "^_@|"):
            fail(where, "bad answer %r" % entry)
    keys.sort(key=len, reverse=True)  # stable: equal lengths keep the written order
    return depth, with_plain_e(keys), answers


def build_words():
    groups = []  # [(keys, answers, [branch lines])]
    for path in sorted(glob.glob(os.path.join(SRC, "words", "*.txt"))):
        for n, line in enumerate(source_lines(path), 1):
            where = "%s:%d" % (os.path.basename(path), n)
            if not line.strip() or line.startswith("#"):
                continue
            depth, keys, answers = parse_group(line, where)
            if depth == 0:
                groups.append((keys, answers, []))
                continue
            if not groups:
                fail(where, "branch before any key")
            block = groups[-1][2]
            previous = block[-1][0] if block else 0
            if depth > previous + 1:
                fail(where, "branch jumps from depth %d to %d" % (previous, depth))
            block.extend((depth, "_" * depth + k + "^" + answers) for k in keys)
    lines = []
    for keys, answers, block in groups:
        for k in keys:
            lines.append(k + "^" + answers)
            lines.extend(text for _, text in block)
    return lines


def build_pool(name):
    lines = [l for l in source_lines(os.path.join(SRC, name)) if l.strip() and not l.startswith("#")]
    for l in lines:
        encodable(l, name)
        if any(c in l for c in RESERVED):
            fail(name, "reserved character in %r" % l)
    return lines


def main():
    check = sys.argv[1:] == ["--check"]
    write("Base/Words.Dat", build_words())
    for name, target in POOLS.items():
        write(target, build_pool(name))
    for target in EMPTY:
        write(target, [])
    write("ReadMe.Txt", source_lines(os.path.join(SRC, "readme.txt")))
    write("Config.ini", ["" if row is None else row for row in CONFIG])
    stale = []
    for relpath, data in OUTPUT.items():
        path = os.path.join(OUT, relpath)
        if check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(relpath)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        sys.exit("data/ is not what tools/data_src gives (run python3 tools/build_data.py): " +
                 ", ".join(stale))


if __name__ == "__main__":
    main()
