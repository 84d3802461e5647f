#!/usr/bin/env python3
"""Try the delivered knowledge base the way the reply engine does.

    python3 tools/check_words.py          # everyday phrases, shadowed keys, risky short keys

Prints every phrase whose answering line differs from the expected key, every key that an
earlier key always beats in the key pass, and short keys that fire inside common words.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screening import CENSORSHIP, forward_match, normalise  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read(rel):
    with open(os.path.join(ROOT, "data", rel), "rb") as f:
        return f.read().decode("cp1251").split("\r\n")[:-1]


def key_of(line):
    return line.split("^", 1)[0]


def answered(line):
    return not line.endswith("^")


def key_pass(lines, phrase):
    for i, line in enumerate(lines):
        if "^" in line and answered(line) and forward_match(phrase, key_of(line)) is not None:
            return i
    return None


def word_pass(lines, phrase):
    for i, line in enumerate(lines):
        if "^" not in line or not answered(line):
            continue
        pos = 0
        ok = True
        for word in key_of(line).split(" "):
            if not word:
                ok = False
                break
            hit = forward_match(phrase, word, pos)
            if hit is None:
                ok = False
                break
            pos = hit + 1
        if ok:
            return i
    return None


def branch_scan(lines, after, depth, phrase):
    i = after + 1
    while i < len(lines) and lines[i].startswith("_"):
        line = lines[i]
        p = len(line) - len(line.lstrip("_"))
        if p == depth and answered(line) and forward_match(phrase, key_of(line)[p:]) is not None:
            return i
        i += 1
    return None


# (phrase, expected key of the answering line; None = unknown phrase is fine)
PHRASES = [
    ("привет", "ПРИВЕТ"), ("Привет, как дела?", "КАК ДЕЛА"), ("как дела", "КАК ДЕЛА"),
    ("как ты", "КАК ТЫ"), ("кто ты", "КТО ТЫ"), ("ты кто?", "ТЫ КТО"),
    ("как тебя зовут", "КАК ТЕБЯ ЗОВУТ"), ("сколько тебе лет", "СКОЛЬКО ТЕБЕ ЛЕТ"),
    ("что ты умеешь", "ЧТО ТЫ УМЕЕШЬ"), ("расскажи анекдот", "РАССКАЖИ АНЕКДОТ"),
    ("какая погода", "КАКАЯ ПОГОДА"), ("я устал", "Я УСТАЛ"), ("спасибо", "СПАСИБО"),
    ("пока", "ПОКА"), ("до свидания", "ДО СВИДАНИЯ"), ("доброе утро", "ДОБРОЕ УТРО"),
    ("меня зовут Саша", "МЕНЯ ЗОВУТ"), ("ты робот?", "ТЫ РОБОТ"), ("мне скучно", "МНЕ СКУЧНО"),
    ("мне грустно", "МНЕ ГРУСТНО"), ("ты любишь музыку?", "ТЫ ЛЮБИШЬ МУЗЫКУ"),
    ("какой фильм посмотреть", "ФИЛЬМ"), ("я люблю читать книги", "ЧИТАТЬ"),
    ("давай поиграем", "ДАВАЙ ПОИГРАЕМ"), ("у меня есть кошка", "КОШКА"),
    ("у меня собака", "СОБАКА"), ("ты молодец", "ТЫ МОЛОДЕЦ"), ("я согласен", "СОГЛАСЕН"),
    ("я не согласен", "НЕ СОГЛАСЕН"), ("не знаю", "НЕ ЗНАЮ"), ("покажи фото", "ПОКАЖИ")
    , ("не забывай меня", None), ("пока ты здесь, расскажи", "ТЫ ЗДЕСЬ"),
    ("пока не знаю", "НЕ ЗНАЮ"), ("что делаешь?", "ЧТО ДЕЛАЕШЬ"), ("я на работе", "НА РАБОТЕ"),
    ("у меня экзамен завтра", "ЭКЗАМЕН"), ("Когда ты родился?", "КОГДА ТЫ РОДИЛСЯ"),
    ("Я виноват", "ВИНОВАТ"), ("поговори со мной", "ПОГОВОРИ СО МНОЙ"),
    ("ты меня понимаешь?", "ТЫ МЕНЯ ПОНИМАЕШЬ"), ("хочу есть", "ХОЧУ ЕСТЬ"),
    ("на улице дождь", "ДОЖДЬ"), ("мой друг уехал", "МОЙ ДРУГ"), ("вдруг пойдёт снег", "СНЕГ"),
    ("спокойной ночи", "СПОКОЙНОЙ НОЧИ"), ("какая у тебя мечта", "МЕЧТА"),
    ("ха-ха", "ХА ХА"), ("у меня проблема", "ПРОБЛЕМ"), ("в среду поеду к маме", "ПОЕДУ"),
    ("что посоветуешь?", "ЧТО ПОСОВЕТУЕШЬ"), ("ты знаешь английский?", "ТЫ ЗНАЕШЬ АНГЛИЙСКИЙ"),
    ("Ты правда робот?", "ПРАВДА"), ("я в интернете нашёл", "ИНТЕРНЕТЕ"),
]


def answer_line(lines, phrase):
    i = key_pass(lines, phrase)
    return i if i is not None else word_pass(lines, phrase)


def main():
    lines = read("Base/Words.Dat")
    bad = 0
    for raw, want in PHRASES:
        phrase = normalise(raw)
        i = answer_line(lines, phrase)
        got = key_of(lines[i]) if i is not None else None
        if want is not None and got != want and not (got and got.replace("Ё", "Е") == want):
            print("PHRASE %-32r -> %r (want %r)" % (phrase, got, want))
            bad += 1
    # a key that an earlier key always beats
    seen = []
    for i, line in enumerate(lines):
        if line.startswith("_"):
            continue
        k = key_of(line)
        for j, e in seen:
            if forward_match(k + ".", e) is not None:
                print("SHADOW line %d %r hidden by line %d %r" % (i, k, j, e))
                bad += 1
                break
        seen.append((i, k))
        for entry in CENSORSHIP:
            if forward_match(k + ".", entry) is not None:
                print("CENSORED key %r by %r" % (k, entry))
                bad += 1
    # short keys inside common words that do not begin with them
    common = read("Base/dictionary.dat")[:8000]
    firing = {}
    for w in common:
        phrase = normalise(w)
        i = key_pass(lines, phrase)
        if i is not None:
            k = key_of(lines[i])
            if not w.upper().startswith(k.split(" ")[0]) and len(k) <= 5:
                firing.setdefault(k, []).append(w)
    for k, ws in sorted(firing.items(), key=lambda kv: -len(kv[1])):
        print("INSIDE %r: %s" % (k, " ".join(ws[:12])))
    print("%d problems" % bad)


if __name__ == "__main__":
    main()
