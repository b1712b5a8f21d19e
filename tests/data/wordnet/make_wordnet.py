#!/usr/bin/env python3
# Writes the small WordNet database the tests read: a few synsets in the
# file formats of WordNet 3.0 (index.*, data.*, *.exc, cntlist.rev), each
# data line starting with its own byte offset.
import os

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = "  1 This is a small WordNet database for tests.  \n"

# class letter -> [(key, ss_type, lex_file, [(word, lex_id)], [(symbol, key, src, tgt)], gloss)]
SYNSETS = {
    "n": [
        ("lamp", "n", 6, [("lamp", 0)], [], 'an artificial source of visible illumination'),
        ("mouse", "n", 5, [("mouse", 0)], [], 'any of numerous small rodents'),
        ("house", "n", 6, [("house", 0)], [], 'a dwelling that serves as living quarters'),
        ("tree", "n", 20, [("tree", 0)], [], 'a tall perennial woody plant'),
        ("lightn", "n", 19, [("light", 0), ("visible_light", 0)], [], '(physics) electromagnetic radiation that can produce a visual sensation; "the light was filtered"'),
    ],
    "v": [
        ("climb", "v", 38, [("climb", 0), ("climb_up", 0), ("mount", 0)], [("!", "descend", 1, 1)], 'go upward with gradual or continuous progress; "Did you ever climb up the hill?"'),
        ("descend", "v", 38, [("descend", 0), ("go_down", 0)], [("!", "climb", 1, 1)], 'move downward'),
        ("lightv", "v", 30, [("light", 0), ("ignite", 0)], [], 'make lighter or brighter'),
    ],
    "a": [
        ("happy", "a", 0, [("happy", 0)], [("!", "unhappy", 1, 1), ("&", "glad", 0, 0)], 'enjoying well-being and contentment'),
        ("unhappy", "a", 0, [("unhappy", 0)], [("!", "happy", 1, 1)], 'experiencing sorrow'),
        ("glad", "s", 0, [("glad", 0)], [("&", "happy", 0, 0)], 'showing pleasure'),
        ("lighta", "a", 0, [("light", 0)], [], 'of comparatively little physical weight'),
    ],
}
FILES = {"n": "noun", "v": "verb", "a": "adj"}
CLASS_OF = {}
for c, entries in SYNSETS.items():
    for e in entries:
        CLASS_OF[e[0]] = c


def lines(offsets, c):
    out = []
    for key, ss, lex, words, pointers, gloss in SYNSETS[c]:
        fields = ["%08d" % offsets.get(key, 0), "%02d" % lex, ss, "%02x" % len(words)]
        for w, i in words:
            fields += [w, "%x" % i]
        fields.append("%03d" % len(pointers))
        for sym, target, src, tgt in pointers:
            tc = CLASS_OF[target]
            pos = "s" if [e for e in SYNSETS[tc] if e[0] == target][0][1] == "s" else tc
            fields += [sym, "%08d" % offsets.get(target, 0), pos, "%02x%02x" % (src, tgt)]
        if c == "v":
            fields += ["01", "+", "01", "00"]
        out.append((key, " ".join(fields) + " | " + gloss + "  \n"))
    return out


offsets = {}
for _ in range(2):
    for c in SYNSETS:
        at = len(HEADER)
        for key, line in lines(offsets, c):
            offsets[key] = at
            at += len(line.encode())
for c in SYNSETS:
    with open(os.path.join(HERE, "data." + FILES[c]), "w") as f:
        f.write(HEADER + "".join(l for _, l in lines(offsets, c)))
    index = {}
    for key, ss, lex, words, pointers, gloss in SYNSETS[c]:
        for w, _ in words:
            index.setdefault(w.lower(), []).append(offsets[key])
    with open(os.path.join(HERE, "index." + FILES[c]), "w") as f:
        f.write(HEADER)
        for lemma in sorted(index):
            offs = index[lemma]
            f.write("%s %s %d 0 %d 0 %s  \n" % (lemma, c, len(offs), len(offs), " ".join("%08d" % o for o in offs)))
with open(os.path.join(HERE, "verb.exc"), "w") as f:
    f.write("clomb climb\nwent go\n")
with open(os.path.join(HERE, "noun.exc"), "w") as f:
    f.write("mice mouse\n")
with open(os.path.join(HERE, "adj.exc"), "w") as f:
    f.write("happier happy\n")
# The verb "light" is used more than the noun in this database, so that
# the order cannot come from the classes' own order.
with open(os.path.join(HERE, "cntlist.rev"), "w") as f:
    f.write("climb%2:38:00:: 1 20\nlight%1:19:00:: 1 5\nlight%2:30:00:: 1 9\n")
