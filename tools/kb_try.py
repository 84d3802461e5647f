#!/usr/bin/env python3
"""Say phrases to the knowledge-base sources and see which line answers each, as in a dialogue.

    python3 tools/kb_try.py "как дела" "хорошо" "а у тебя?"
    python3 tools/kb_try.py < phrases.txt          # one phrase a line; "#" lines are skipped

Each phrase is looked up the way the reply engine does (the branch block below the line
that answered last, then whole keys, then key words in order), with the branch context
carried from phrase to phrase. Nothing is built and no program is started: the lines come
straight from tools/data_src/words. For each phrase it prints how it was answered (branch,
key, words, or NONE for a pool line), the answering key with its source place, and the
first answer of that line. Screening, repetition and the long-phrase rule are left out.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from kb_lint import read_groups  # noqa: E402
from screening import forward_match, normalise  # noqa: E402


def built_lines():
    """(line, source place) in the order build_data.py writes them."""
    out = []
    for g in read_groups():
        block = []
        for c in g.children:
            block.extend(("_" * c.depth + k + "^" + c.answers, c.where) for k in c.keys)
        for k in g.keys:
            out.append((k + "^" + g.answers, g.where))
            out.extend(block)
    return out


def key_of(line):
    return line.split("^", 1)[0]


def usable(line):
    return "^" in line and not line.endswith("^")


def words_match(key, phrase):
    pos = 0
    for word in key.split(" "):
        if not word:
            return False
        hit = forward_match(phrase, word, pos)
        if hit is None:
            return False
        pos = hit + 1
    return True


class Dialogue:
    def __init__(self, lines):
        self.lines = lines
        self.keys = [key_of(l) for l, _ in lines]
        self.answered = 0
        self.depth = 0

    def turn(self, raw):
        phrase = normalise(raw.strip())
        if self.depth > 0:
            i = self.answered + 1
            while i < len(self.lines) and self.lines[i][0].startswith("_"):
                line = self.lines[i][0]
                p = len(line) - len(line.lstrip("_"))
                if p == self.depth and usable(line) and forward_match(phrase, self.keys[i][p:]) is not None:
                    self.answered, self.depth = i, self.depth + 1
                    return "branch", i
                i += 1
            self.depth = 0
        for how, test in (("key", lambda k: forward_match(phrase, k) is not None),
                          ("words", lambda k: words_match(k, phrase))):
            for i, (line, _) in enumerate(self.lines):
                if usable(line) and test(self.keys[i]):
                    self.answered, self.depth = i, 1
                    return how, i
        return "NONE", None


def main():
    phrases = sys.argv[1:] or [l for l in sys.stdin.read().splitlines() if l.strip() and not l.startswith("#")]
    d = Dialogue(built_lines())
    hits = 0
    for p in phrases:
        how, i = d.turn(p)
        if i is None:
            print("%-6s %s" % (how, p))
            continue
        hits += 1
        line, where = d.lines[i]
        first = line.split("^", 1)[1].split(";", 1)[0]
        print("%-6s %s\n       -> %s [%s] %s" % (how, p, key_of(line), where, first))
    print("%d of %d from the knowledge base" % (hits, len(phrases)))


if __name__ == "__main__":
    main()
