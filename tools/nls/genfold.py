#!/usr/bin/env python3
"""Writes util/nls/qkfold.cpp: the lower-case fold of 32-bit characters below
U+10000 as a block index (512 signed 16-bit offsets, -1 for a block in which
nothing folds) into 128-entry blocks of signed one-byte deltas, a delta of
-128 sending the look-up to the exception list of (from, to) pairs.

The fold is the simple lower-case mapping of the character database, with
the characters and ranges listed in KEEP left as they are, U+018E folding to
U+0258 and U+10A0-U+10C5 to U+10D0-U+10F5. Python's unicodedata gives the
mapping; the KEEP ranges hold every character whose mapping changed in later
versions of the database, so the result does not depend on that version.
--check compares with the committed file."""
import sys, os

KEEP = [(0x0130, 0x0130), (0x0189, 0x0189), (0x019F, 0x019F), (0x01A6, 0x01A6), (0x01F6, 0x01F8),
        (0x0218, 0x024E), (0x0370, 0x037F), (0x03CF, 0x03D8), (0x03F4, 0x0400), (0x040D, 0x040D),
        (0x048A, 0x048E), (0x04C0, 0x04C0), (0x04C5, 0x04C5), (0x04C9, 0x04C9), (0x04CD, 0x04CD),
        (0x04EC, 0x04EC), (0x04F6, 0x04F6), (0x04FA, 0x052E), (0x10C7, 0x10CD), (0x13A0, 0x13F5),
        (0x1C89, 0x1CBF), (0x1E9E, 0x1E9E), (0x1EFA, 0x1EFE), (0x2126, 0x2132), (0x2183, 0x2183),
        (0x2C00, 0x2C2F), (0x2C60, 0x2CF2), (0xA640, 0xA69A), (0xA722, 0xA7F5)]


def fold(c):
    if any(lo <= c <= hi for lo, hi in KEEP):
        return c
    if c == 0x018E:
        return 0x0258
    if 0x10A0 <= c <= 0x10C5:
        return c + 0x30
    if 0xD800 <= c <= 0xDFFF:
        return c
    low = chr(c).lower()
    return ord(low) if len(low) == 1 else c


def generate():
    index, blocks, exc = [], [], []
    for b in range(512):
        deltas = []
        for c in range(b * 128, b * 128 + 128):
            d = fold(c) - c
            if d != 0 and not -127 <= d <= 127:
                exc.append((c, fold(c)))
                d = -128
            deltas.append(d)
        if not any(deltas):
            index.append(-1)
            continue
        if deltas in blocks:
            index.append(blocks.index(deltas) * 128)
        else:
            index.append(len(blocks) * 128)
            blocks.append(deltas)
    out = ["// Written by tools/nls/genfold.py; never edited by hand.",
           "// The lower-case fold of 32-bit characters below U+10000.",
           '#include "qkfold.h"', "",
           "extern \"C\" const int16_t qk_fold_index[512] = {"]
    for i in range(0, 512, 16):
        out.append("    " + " ".join("%d," % v for v in index[i:i + 16]))
    out.append("};")
    out.append("extern \"C\" const int8_t qk_fold_delta[%d] = {" % (len(blocks) * 128))
    for blk in blocks:
        for i in range(0, 128, 16):
            out.append("    " + " ".join("%d," % v for v in blk[i:i + 16]))
    out.append("};")
    out.append("extern \"C\" const uint32_t qk_fold_exceptions[%d][2] = {" % (len(exc) + 1))
    for f, t in exc:
        out.append("    {0x%04X, 0x%04X}," % (f, t))
    out.append("    {0, 0},")
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "..", "util", "nls", "qkfold.cpp")
    text = generate()
    if "--check" in sys.argv:
        with open(path) as f:
            if f.read() != text:
                print("util/nls/qkfold.cpp differs from what the generator writes")
                return 1
        return 0
    with open(path, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
