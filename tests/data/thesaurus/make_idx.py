#!/usr/bin/env python3
"""Writes the .idx for a MyThes .dat: encoding, entry count, then
"word|byte offset" lines sorted by bytes.  Usage: make_idx.py FILE.dat"""
import sys

def make_idx(dat_path):
    data = open(dat_path, 'rb').read()
    lines = data.split(b'\n')
    encoding = lines[0].rstrip(b'\r')
    entries = []
    offset = len(lines[0]) + 1
    i = 1
    while i < len(lines):
        line = lines[i]
        if not line:
            offset += 1
            i += 1
            continue
        word, _, count = line.rstrip(b'\r').partition(b'|')
        entries.append((word, offset))
        n = int(count)
        for k in range(n + 1):
            offset += len(lines[i + k]) + 1
        i += n + 1
    entries.sort()
    out = [encoding, str(len(entries)).encode()] + [w + b'|' + str(o).encode() for w, o in entries]
    open(dat_path[:-4] + '.idx', 'wb').write(b'\n'.join(out) + b'\n')

if __name__ == '__main__':
    for p in sys.argv[1:]:
        make_idx(p)
