#!/usr/bin/env python3
# Writes the seed inputs of the dictd fuzz target (fuzz/fuzz_dictd.cpp): one
# mode byte ('z' dictzip, 'p' plain), the index, a NUL byte, the data.
import struct, zlib, os

B = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

def num(v):
    s = ""
    while True:
        s = B[v % 64] + s
        v //= 64
        if v == 0:
            return s

def dictzip(plain, chunk):
    z = zlib.compressobj(9, zlib.DEFLATED, -15)
    chunks = []
    for at in range(0, len(plain), chunk):
        last = at + chunk >= len(plain)
        out = z.compress(plain[at:at + chunk]) + z.flush(zlib.Z_FINISH if last else zlib.Z_FULL_FLUSH)
        chunks.append(out)
    extra = b"RA" + struct.pack("<HHHH", 6 + 2 * len(chunks), 1, chunk, len(chunks))
    extra += b"".join(struct.pack("<H", len(c)) for c in chunks)
    head = b"\x1f\x8b\x08\x0c" + b"\0" * 4 + b"\x02\x03" + struct.pack("<H", len(extra)) + extra + b"seed.dict\0"
    return head + b"".join(chunks) + struct.pack("<II", zlib.crc32(plain), len(plain) & 0xffffffff)

def dictionary(entries, allchars=False):
    if allchars:
        entries = entries + [("00-database-allchars", "00-database-allchars\n")]
    def key(h):
        h = h.lower()
        return h if allchars else "".join(c for c in h if c.isalnum() or c == " ")
    entries = sorted(entries, key=lambda e: key(e[0]).encode())
    index, data = "", b""
    for h, t in entries:
        t = t.encode()
        index += "%s\t%s\t%s\n" % (h, num(len(data)), num(len(t)))
        data += t
    return index.encode(), data

wn = [("bright", "bright\n    adj 1: emitting light; \"the sun was bright\" [ant: {dull}]\n"
                 "    2: clever [syn: {smart}, {bright}]\n"),
      ("ice cream", "ice cream\n    n 1: frozen dessert\n"),
      ("zebra", "zebra\n    n 1: striped equine\n"),
      ("a", "a\n    n 1: the letter\n")]
gcide = [("Bright", "Bright \\Bright\\, a. [OE.]\n   1. Shining.\n      [1913 Webster]\n\n"
                    "            The sun was bright.   --Longfellow.\n")]
freedict = [("haus", "Haus /haus/ <neut, n, sg>\nhouse <n>\n      \"ein Haus\"  - a house\n Synonyms: {Heim}\n")]

here = os.path.dirname(os.path.abspath(__file__))
def save(name, mode, pair):
    with open(os.path.join(here, name), "wb") as f:
        f.write(mode + pair[0] + b"\0" + pair[1])

idx, data = dictionary(wn)
save("wordnet.seed", b"z", (idx, dictzip(data, 48)))
save("wordnet-plain.seed", b"p", (idx, data))
save("allchars.seed", b"z", dictionary(wn + [(".22", ".22\n    n 1: a caliber\n")], True)[:1] +
     (dictzip(dictionary(wn + [(".22", ".22\n    n 1: a caliber\n")], True)[1], 64),))
g = dictionary(gcide)
save("gcide.seed", b"z", (g[0], dictzip(g[1], 32)))
f = dictionary(freedict)
save("freedict.seed", b"z", (f[0], dictzip(f[1], 4096)))
dz = dictzip(data, 48)
save("truncated.seed", b"z", (idx, dz[:len(dz) // 2]))
save("garbage-number.seed", b"p", (idx.replace(b"\t", b"\t@", 1), data))
