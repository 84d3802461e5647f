#!/usr/bin/env python3
"""Check the knowledge-base sources the way a writer needs while writing a topic.

    python3 tools/kb_lint.py                 # every check over tools/data_src, a summary
    python3 tools/kb_lint.py --file 120_     # findings only for source files whose name has 120_
    python3 tools/kb_lint.py --stats         # sizes only
    python3 tools/kb_lint.py --only QUESTION,SPELLING   # only these kinds of finding
    python3 tools/kb_lint.py --self-test     # shows on a small fixture that each check catches

What it reports (each finding names the source file and line):
  SHADOW    a key that never answers in the key pass, because an earlier key is part of it
            (for branch lines: an earlier line of the same block and depth);
  FRAGMENT  a key word that occurs inside many dictionary words other than at their start,
            so it fires inside unrelated words (the key "ТЫ ЕШЬ" answers «чем ты увлекаешься»);
  SHORT     a one-word key of three letters or fewer, which fires inside countless words;
  QUESTION  an answer that asks the person something and has fewer than three branch lines
            under its key to take the reply;
  FEW       a top-level key group with fewer than four answers;
  CENSORED  a key that the censorship list catches before the knowledge base is looked at;
  SPELLING  a word of an answer or pool line that Hunspell (ru_RU) does not know, apart from
            the words listed in tools/data_src/spelling-allowed.txt;
  REPEATED  the same line twice in a pool, or the same answer twice in one key group;
  FORMAT    a line that tools/build_data.py refuses (left out of the other checks).
Exit status 1 when any finding was printed (SHORT and FEW are counted as findings too).
"""
import argparse
import collections
import glob
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import build_data  # noqa: E402
from screening import CENSORSHIP, forward_match  # noqa: E402

SRC = build_data.SRC
DICTIONARY = os.path.join(os.path.dirname(HERE), "data", "Base", "dictionary.dat")
ALLOWED = os.path.join(SRC, "spelling-allowed.txt")

# A key word is a fragment (the rule of talvir --check) when it has three letters or more, is
# not one of the dictionary's most frequent words (its first FRAGMENT_COMMON lines: the
# pronouns and particles a key uses on purpose), at least FRAGMENT_INSIDE dictionary words hold
# it other than at their start, and those are at least FRAGMENT_RATIO times the words that begin
# with it.
FRAGMENT_INSIDE = build_data.FRAGMENT_INSIDE
FRAGMENT_RATIO = build_data.FRAGMENT_RATIO
FRAGMENT_COMMON = build_data.FRAGMENT_COMMON


class Group:
    def __init__(self, where, depth, keys, answers):
        self.where, self.depth, self.keys, self.answers = where, depth, keys, answers
        self.children = []


FORMAT_ERRORS = []


def read_groups():
    """Top-level groups with their branch groups, in build order, with source places.

    A line that build_data.py would refuse is left out and kept in FORMAT_ERRORS."""
    top = []
    for path in sorted(glob.glob(os.path.join(build_data.SRC, "words", "*.txt"))):
        for n, line in enumerate(build_data.source_lines(path), 1):
            where = "%s:%d" % (os.path.basename(path), n)
            if not line.strip() or line.startswith("#"):
                continue
            try:
                depth, keys, answers = build_data.parse_group(line, where)
            except SystemExit as e:
                FORMAT_ERRORS.append((where, str(e)))
                continue
            g = Group(where, depth, keys, answers)
            if depth == 0:
                top.append(g)
            elif not top:
                FORMAT_ERRORS.append((where, "branch before any key"))
            else:
                prev = top[-1].children[-1].depth if top[-1].children else 0
                if depth > prev + 1:
                    FORMAT_ERRORS.append((where, "branch jumps from depth %d to %d" % (prev, depth)))
                    continue
                top[-1].children.append(g)
    return top


def entries(answers):
    body = answers[:-1] if answers.endswith("@") else answers
    out = []
    for entry in body[:-1].split(";"):
        text, _, tail = entry.partition("|")
        out.append((text, tail))
    return out


def asks(text):
    return text.rstrip(" »)").endswith("?")


def substrings(key):
    n = len(key)
    for i in range(n):
        for j in range(i + 1, n + 1):
            yield key[i:j]


def check_shadows(top, report):
    first = {}
    for g in top:
        for k in g.keys:
            hit = None
            for s in substrings(k):
                w = first.get(s)
                if w is not None and forward_match(k + ".", s) is not None:
                    if hit is None or w[0] < hit[0]:
                        hit = w
            if hit is not None:
                report(g.where, "SHADOW", "%r never answers: %s %r comes first" % (k, hit[1], hit[2]))
        for k in g.keys:
            first.setdefault(k, (len(first), g.where, k))
        # a branch line hidden by an earlier line of the same depth in the block
        seen = []
        for c in g.children:
            # a deeper scan starts below its own line: deeper lines above this one never meet it
            seen = [s for s in seen if s[0] <= c.depth]
            for k in c.keys:
                for d, e, w in seen:
                    if d == c.depth and forward_match(k + ".", e) is not None:
                        report(c.where, "SHADOW", "branch %r never answers: %s %r comes first" % (k, w, e))
                        break
            seen.extend((c.depth, k, c.where) for k in c.keys)


def dictionary_counts(words_needed):
    """For every needed key word: (dictionary words beginning with it, holding it later)."""
    with open(DICTIONARY, "rb") as f:
        words = f.read().decode("cp1251").upper().split("\r\n")
    starts = collections.Counter()
    inside = collections.Counter()
    examples = collections.defaultdict(list)
    needed = set(words_needed)
    maxlen = max((len(w) for w in needed), default=0)
    for w in words:
        counted = set()  # a dictionary word counts once for each key word, as talvir --check does
        for i in range(len(w)):
            for j in range(i + 1, min(len(w), i + maxlen) + 1):
                s = w[i:j]
                if s not in needed or s in counted:
                    continue
                counted.add(s)
                if i == 0:
                    starts[s] += 1
                else:
                    inside[s] += 1
                    if len(examples[s]) < 5:
                        examples[s].append(w.lower())
    return starts, inside, examples, set(words[:FRAGMENT_COMMON])


def check_fragments(top, report):
    places = {}
    for g in top:
        for c in [g] + g.children:
            for k in c.keys:
                for w in k.split(" "):
                    places.setdefault(w, c.where)
    starts, inside, examples, common = dictionary_counts(places)
    for w, where in places.items():
        if (len(w) >= 3 and w not in common and inside[w] >= FRAGMENT_INSIDE
                and inside[w] >= FRAGMENT_RATIO * starts[w]):
            report(where, "FRAGMENT", "key word %r is inside %d dictionary words (%s), begins %d"
                   % (w, inside[w], ", ".join(examples[w]), starts[w]))
    shorts = {k: g.where for g in top for k in g.keys if " " not in k and len(k) <= 3}
    starts, inside, examples, _ = dictionary_counts(shorts)
    for k, where in shorts.items():
        if inside[k] >= 3:
            report(where, "SHORT", "one-word key %r fires inside %d dictionary words (%s)"
                   % (k, inside[k], ", ".join(examples[k])))


def branch_count_below(group_list, index):
    """Branch lines of depth d+1 written directly under group_list[index] (in one key's block)."""
    g = group_list[index]
    n = 0
    for c in group_list[index + 1:]:
        if c.depth <= g.depth:
            break
        if c.depth == g.depth + 1:
            n += len(c.keys)
    return n


def check_questions(top, report):
    for g in top:
        chain = [g] + g.children
        for i, c in enumerate(chain):
            asking = [t + ("|" + tail if tail else "") for t, tail in entries(c.answers)
                      if asks(t) or (tail and asks(tail))]
            if asking and branch_count_below(chain, i) < 3:
                report(c.where, "QUESTION", "%d branch lines under %r, which asks: %s"
                       % (branch_count_below(chain, i), c.keys[0], asking[0]))
        if len(entries(g.answers)) < 4:
            report(g.where, "FEW", "%r has %d answers" % (g.keys[0], len(entries(g.answers))))
        for c in chain:
            texts = [t for t, _ in entries(c.answers)]
            for t, n in collections.Counter(texts).items():
                if n > 1:
                    report(c.where, "REPEATED", "answer %r twice in one line" % t)


def check_censored(top, report):
    for g in top:
        for k in g.keys:
            for entry in CENSORSHIP:
                if forward_match(" " + k + ".", entry) is not None:
                    report(g.where, "CENSORED", "key %r is caught by the censorship entry %r" % (k, entry))


def pool_lines():
    out = []
    SRC = build_data.SRC
    for name in build_data.POOLS:
        for n, line in enumerate(build_data.source_lines(os.path.join(SRC, name)), 1):
            if line.strip() and not line.startswith("#"):
                out.append(("%s:%d" % (name, n), line))
    return out


def check_pools(report):
    seen = {}
    for where, line in pool_lines():
        name = where.split(":")[0]
        if (name, line) in seen:
            report(where, "REPEATED", "the same line as %s" % seen[(name, line)])
        seen.setdefault((name, line), where)


def allowed_words():
    if not os.path.exists(ALLOWED):
        return set()
    out = set()
    for line in build_data.source_lines(ALLOWED):
        line = line.split("#", 1)[0].strip()
        if line:
            out.add(line.lower())
    return out


WORD = re.compile(r"[А-Яа-яЁё]+(?:-[А-Яа-яЁё]+)*")


def check_spelling(top, report):
    texts = []  # (where, text)
    for g in top:
        for c in [g] + g.children:
            for t, tail in entries(c.answers):
                texts.append((c.where, t))
                if tail:
                    texts.append((c.where, tail))
    texts.extend(pool_lines())
    first = {}
    for where, text in texts:
        for w in WORD.findall(text):
            first.setdefault(w, where)
    try:
        out = subprocess.run(["hunspell", "-d", "ru_RU", "-l"], input="\n".join(first),
                             capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        report("hunspell", "SPELLING", "cannot run hunspell -d ru_RU (apt-get install hunspell "
               "hunspell-ru): %s" % e)
        return
    allowed = allowed_words()
    # Hunspell splits a hyphenated word («хип-хоп») and reports its parts: a part is found at
    # the first hyphenated word that holds it, and the allowed list may name either.
    holders = {}
    for w, where in first.items():
        for part in w.split("-"):
            holders.setdefault(part, (w, where))
    for w in sorted(set(out.split())):
        if w.lower() in allowed:
            continue
        whole, where = (w, first[w]) if w in first else holders.get(w, (w, "?"))
        if whole.lower() in allowed:
            continue
        if whole != w:
            report(where, "SPELLING", "%r (in %r) is not in the dictionary" % (w, whole))
        else:
            report(where, "SPELLING", "%r is not in the dictionary" % w)


def set_source(folder):
    global SRC, ALLOWED
    SRC = build_data.SRC = folder
    ALLOWED = os.path.join(folder, "spelling-allowed.txt")


# The fixture of --self-test: each line marked with the finding it must give, or none.
FIXTURE = {
    "words/100_fixture.txt": [
        ("ТЫ ЛЮБИШЬ КОШЕК^Люблю.;Очень.;А ты любишь?;Мур.;", "QUESTION"),
        ("_ДА^Здорово.;Я так и думал.;", None),
        ("_НЕТ^Жаль.;Бывает.;", None),
        ("ТЫ ЛЮБИШЬ СОБАК^Люблю.;Очень.;А ты любишь?;Гав.;", None),
        ("_ДА / _КОНЕЧНО^Здорово.;Я так и думал.;", None),
        ("_НЕТ^Жаль.;Бывает.;", None),
        ("ТЫ ЕШЬ^Не ем.;Ни крошки.;Только слова.;Байты.;", "FRAGMENT"),
        ("ТЫ ЕШЬ КАШУ^Нет.;Не ем.;Никогда.;Только слова.;", "SHADOW"),
        ("ПЛАВА^Плаваю.;В мыслях.;Как рыба.;Без воды.;", None),
        ("ЧАЙ^Чай люблю.;С мёдом.;С лимоном.;Горячий.;", "SHORT"),
        ("КАК ДЕЛА^Хорошо.;Отлично.;", "FEW"),
        ("ПРИВЕТ^Превет!;Здравствуй!;Тальвир на связи.;Рад тебя видеть.;", "SPELLING"),
    ],
    "ai.txt": [("Замечания", None), ("Кстати.", None), ("Кстати.", "REPEATED")],
}


def self_test():
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "words"))
        want = collections.Counter()
        for name, lines in FIXTURE.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                for n, (line, kind) in enumerate(lines, 1):
                    f.write(line + "\n")
                    if kind:
                        want[(name.split("/")[-1] + ":%d" % n, kind)] += 1
        for name in build_data.POOLS:
            if name not in FIXTURE:
                open(os.path.join(folder, name), "w").close()
        with open(os.path.join(folder, "spelling-allowed.txt"), "w", encoding="utf-8") as f:
            f.write("тальвир  # the program's name\n")
        out = subprocess.run([sys.executable, os.path.abspath(__file__), "--src", folder],
                             capture_output=True, text=True).stdout
    got = collections.Counter()
    for line in out.splitlines():
        m = re.match(r"(\S+:\d+): ([A-Z]+) ", line)
        if m:
            got[(m.group(1), m.group(2))] += 1
    ok = True
    for finding in sorted(set(want) | set(got)):
        if want[finding] != got[finding]:
            ok = False
            print("%s %s: expected %d, found %d" % (finding[0], finding[1], want[finding], got[finding]))
    if not ok:
        print(out)
    print("self-test " + ("passed" if ok else "FAILED"))
    return 0 if ok else 1


def stats(top, only=None):
    per_file = collections.Counter()
    per_file_branches = collections.Counter()
    for g in top:
        name = g.where.split(":")[0]
        n_block = sum(len(c.keys) for c in g.children)
        per_file[name] += len(g.keys)
        per_file_branches[name] += len(g.keys) * n_block
    if only:
        for name in sorted(per_file):
            if only in name:
                print("%s: keys %d, branch lines %d" % (name, per_file[name], per_file_branches[name]))
    keys = sum(per_file.values())
    branches = sum(per_file_branches.values())
    files = len(glob.glob(os.path.join(SRC, "words", "*.txt")))
    pools = collections.Counter(where.split(":")[0] for where, _ in pool_lines())
    print("files %d, key groups %d, keys %d, branch lines %d; remarks %d, greetings %d, "
          "idle prompts %d" % (files, len(top), keys, branches, pools["ai.txt"],
                               pools["begin.txt"], pools["pause.txt"]))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--file", help="only findings in source files whose name holds this")
    ap.add_argument("--stats", action="store_true", help="sizes only")
    ap.add_argument("--no-spelling", action="store_true", help="skip the Hunspell check")
    ap.add_argument("--only", help="comma-separated kinds of finding to report, e.g. QUESTION")
    ap.add_argument("--src", help="the sources' folder (default: tools/data_src)")
    ap.add_argument("--self-test", action="store_true",
                    help="run the checks over a small fixture and fail unless each catches its fault")
    args = ap.parse_args()
    if args.self_test:
        return self_test()
    if args.src:
        set_source(args.src)
    only = set(args.only.split(",")) if args.only else None
    top = read_groups()
    if args.stats:
        stats(top, args.file)
        return 0
    found = collections.Counter()

    def report(where, kind, message):
        if args.file and args.file not in where:
            return
        if only and kind not in only:
            return
        found[kind] += 1
        print("%s: %s %s" % (where, kind, message))

    for where, message in FORMAT_ERRORS:
        report(where, "FORMAT", message)
    check_shadows(top, report)
    check_censored(top, report)
    check_questions(top, report)
    check_pools(report)
    if not only or only & {"FRAGMENT", "SHORT"}:
        check_fragments(top, report)
    if not args.no_spelling and (not only or "SPELLING" in only):
        check_spelling(top, report)
    stats(top, args.file)
    print("findings: " + (", ".join("%s %d" % kv for kv in sorted(found.items())) or "none"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
