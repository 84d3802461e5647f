#!/usr/bin/env python3
"""Play the scripted dialogues of tools/data_src/dialogues through the real program and say
how many turns the knowledge base answered.

    python3 tools/talk_eval.py [--talvir build/talvir] [--data data] [FILE ...]
    make talk-eval

Each dialogue (one phrase a line; "#" lines are notes) is played in a fresh copy of the
working directory with `talvir --console --workdir COPY`, with ":why" after every phrase.
The program's own explanation of its latest line sorts the turn:
  knowledge base  a whole key, the words of a key, a branch, or the tail of an answer (a tail
                  only follows a knowledge-base answer);
  pool            an unknown phrase answered from W1.Dat/W2.Dat, and a remark (a remark only
                  follows such a reply);
  canned          repetition, the long-phrase rule, the censorship list.
A turn after which the program closed (a farewell) is not counted. The dialogues are a tool for
writing the base: write the topic, then check it here; never a key for one dialogue line.
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# The first words of each explanation :why prints, and what the turn counts as.
REASONS = [
    ("Ветка: фраза подошла", "kb", "branch"),
    ("Ключ: фраза содержит весь ключ", "kb", "key"),
    ("Слова ключа: фраза содержит", "kb", "words"),
    ("Продолжение ответа", "kb", "tail"),
    ("Фраза незнакома", "pool", "pool"),
    ("Замечание, которое", "pool", "remark"),
    ("Вы повторили", "canned", "repetition"),
    ("Фраза попала под фильтр", "canned", "censorship"),
    ("Фраза из 110 знаков", "canned", "long phrase"),
    ("Приветствие в начале", "other", "greeting"),
    ("Напоминание после", "other", "idle prompt"),
]


def phrases_of(path):
    with open(path, encoding="utf-8") as f:
        return [l.strip() for l in f if l.strip() and not l.startswith("#")]


def play(talvir, data, phrases):
    """The kind of every turn, in order; fewer than the phrases when the program closed."""
    work = tempfile.mkdtemp(prefix="talvir-eval-")
    try:
        shutil.copytree(data, work, dirs_exist_ok=True)
        text = "".join(p + "\n:why\n" for p in phrases)
        run = subprocess.run([talvir, "--console", "--workdir", work], input=text.encode("utf-8"),
                             capture_output=True, timeout=300)
        out = run.stdout.decode("utf-8", "replace").splitlines()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    kinds = []
    for line in out:
        for start, kind, how in REASONS:
            if line.startswith(start):
                kinds.append((kind, how))
                break
    return kinds[: len(phrases)]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--talvir", default=os.path.join(ROOT, "build", "talvir"))
    ap.add_argument("--data", default=os.path.join(ROOT, "data"))
    ap.add_argument("--quiet", action="store_true", help="no list of the turns a pool answered")
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()
    files = args.files or sorted(glob.glob(os.path.join(HERE, "data_src", "dialogues", "*.txt")))
    if not files:
        sys.exit("no dialogues in tools/data_src/dialogues")
    stale = subprocess.run([sys.executable, os.path.join(HERE, "build_data.py"), "--check"],
                           capture_output=True, text=True)
    if stale.returncode != 0 and os.path.abspath(args.data) == os.path.join(ROOT, "data"):
        print("note: " + stale.stderr.strip())
    total = {"kb": 0, "pool": 0, "canned": 0, "other": 0}
    hows = {}
    misses = []
    for path in files:
        phrases = phrases_of(path)
        kinds = play(args.talvir, args.data, phrases)
        counts = {"kb": 0, "pool": 0, "canned": 0, "other": 0}
        for phrase, (kind, how) in zip(phrases, kinds):
            counts[kind] += 1
            hows[how] = hows.get(how, 0) + 1
            if kind != "kb":
                misses.append((os.path.basename(path), phrase, how))
        played = sum(counts.values())
        for k in total:
            total[k] += counts[k]
        closed = " (closed after turn %d of %d)" % (played, len(phrases)) if played < len(phrases) else ""
        print("%-36s %3d turns  knowledge base %5.1f %%  pool %2d  canned %2d%s"
              % (os.path.basename(path), played, 100.0 * counts["kb"] / max(played, 1),
                 counts["pool"], counts["canned"], closed))
    played = sum(total.values())
    share = 100.0 * total["kb"] / max(played, 1)
    if not args.quiet:
        print("\nTurns not answered from the knowledge base:")
        for name, phrase, how in misses:
            print("  %-32s %-12s %s" % (name, how, phrase))
    print("\n%d dialogues, %d turns: knowledge base %d (%.1f %%), pool %d, canned %d, other %d"
          % (len(files), played, total["kb"], share, total["pool"], total["canned"], total["other"]))
    print("by how: " + ", ".join("%s %d" % kv for kv in sorted(hows.items(), key=lambda kv: -kv[1])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
