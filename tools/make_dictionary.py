#!/usr/bin/env python3
"""Build data/Base/dictionary.dat, the word list of word completion.

Sources (Debian packages, installed with apt-get):
  hunspell-ru   the Russian Hunspell dictionary of A. I. Lebedev; every word form
                is taken from it by expanding its affixes with `unmunch`
                (package hunspell-tools).
  fortunes-ru   Russian texts; only used to count how often each word form occurs,
                nothing of the texts is copied.

Order, so that completion offers a common word first:
  1. word forms that occur in our own texts (tools/data_src), most frequent first;
  2. word forms counted in the fortunes-ru texts, most frequent first (ties: shorter,
     then alphabetical);
  3. the remaining headwords of the dictionary (the stems of ru_RU.dic), shorter first,
     then alphabetical;
until WORD_COUNT words. Only lowercase Russian words are taken (no proper names or
abbreviations), every word must be a valid form of hunspell-ru, and a word that the
program's censorship list would catch is left out, so completion never proposes it.

Usage: python3 tools/make_dictionary.py   (the build never runs it)
"""
import collections
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DIC = "/usr/share/hunspell/ru_RU.dic"
AFF = "/usr/share/hunspell/ru_RU.aff"
FORTUNES = "/usr/share/games/fortunes/ru"
OUT = os.path.join(ROOT, "data", "Base", "dictionary.dat")
WORD_COUNT = 60000

WORD = re.compile(r"^[а-яё]+(?:-[а-яё]+)?$")
TOKEN = re.compile(r"[А-Яа-яЁё]+(?:-[А-Яа-яЁё]+)?")

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screening import CENSORSHIP, forward_match  # noqa: E402


def censored(word):
    phrase = word.upper() + "."
    return any(forward_match(phrase, entry) for entry in CENSORSHIP)


def all_forms():
    out = subprocess.run(["unmunch", DIC, AFF], check=True, capture_output=True,
                         text=True, encoding="utf-8").stdout
    return set(w for w in out.split("\n") if WORD.match(w))


def headwords():
    with open(DIC, encoding="utf-8") as f:
        next(f)  # the first line holds the entry count
        return set(w for w in (line.split("/")[0].strip() for line in f) if WORD.match(w))


def count_words(paths, counter):
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            for token in TOKEN.findall(f.read()):
                counter[token.lower()] += 1


def main():
    forms = all_forms()
    own = collections.Counter()
    count_words(sorted(glob.glob(os.path.join(ROOT, "tools", "data_src", "*.txt"))), own)
    corpus = collections.Counter()
    texts = [p for p in sorted(glob.glob(os.path.join(FORTUNES, "*")))
             if not p.endswith(".dat") and not p.endswith(".u8") and not os.path.islink(p)]
    count_words(texts, corpus)

    chosen, seen = [], set()

    def take(words):
        for w in words:
            if len(chosen) >= WORD_COUNT:
                return
            if w in seen or w not in forms or censored(w):
                continue
            seen.add(w)
            chosen.append(w)

    take(sorted(own, key=lambda w: (-own[w], len(w), w)))
    take(sorted(corpus, key=lambda w: (-corpus[w], len(w), w)))
    take(sorted(headwords(), key=lambda w: (len(w), w)))
    if len(chosen) < WORD_COUNT:
        sys.exit("only %d words" % len(chosen))

    with open(OUT, "wb") as f:
        for w in chosen:
            f.write(w.encode("cp1251") + b"\r\n")
    print("%s: %d words" % (OUT, len(chosen)))


if __name__ == "__main__":
    main()
