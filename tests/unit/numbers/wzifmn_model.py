#!/usr/bin/env python3
# A model of the standard numeric informat in exact rational arithmetic:
# 80-bit extended steps rounded to 64 significant bits (nearest, ties to
# even), the final double rounded once. Prints a corpus of numeric fields,
# one a line: D|TEXT|BITS|RC (BITS the result's 64 bits in hexadecimal,
# RC the return code).
import random
import struct
from fractions import Fraction

MISSING = 0xFFFFFE0000000000
OVER = Fraction(2) ** 1024 - Fraction(2) ** 970


def round_ext(q):
    if q == 0:
        return q
    sign = -1 if q < 0 else 1
    a = abs(q)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    while a >= Fraction(2) ** (e + 1):
        e += 1
    while a < Fraction(2) ** e:
        e -= 1
    m = a * Fraction(2) ** (63 - e)
    n = m.numerator // m.denominator
    r = m - n
    if r > Fraction(1, 2) or (r == Fraction(1, 2) and n % 2):
        n += 1
    return sign * n * Fraction(2) ** (e - 63)


LDPOW = [round_ext(Fraction(10) ** k) for k in range(309)]


def bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def model(text, d):
    t = text.strip(' \t')
    i = 0
    neg = False
    if t[i] in '+-':
        neg = t[i] == '-'
        i += 1
    digits = []  # significant digits kept
    scale = 0
    point = False
    seen = False
    while i < len(t) and (t[i].isdigit() or t[i] == '.'):
        c = t[i]
        i += 1
        if c == '.':
            point = True
            continue
        if not seen and c == '0':
            if point:
                scale -= 1
            continue
        seen = True
        if len(digits) < 30:
            digits.append(int(c))
            if point:
                scale -= 1
        elif not point:
            scale += 1
    if not point:
        scale -= d
    if i < len(t):
        e = int(t[i + 1:])
        if e > 30800:
            return MISSING, 0x2001
        scale += e
    n = len(digits)
    hi = int(''.join(map(str, digits[:15])) or '0')
    lo = int(''.join(map(str, digits[15:])) or '0')
    sg = -1 if neg else 1
    if n <= 15 and -22 <= scale <= 22:
        if hi == 0:
            return (0x8000000000000000 if neg else 0), 0
        q = Fraction(hi) * Fraction(10) ** scale
        return bits(sg * float(q)), 0
    if hi == 0:
        return 0, 0
    x = Fraction(hi)
    if n > 15:
        x = round_ext(x + round_ext(Fraction(lo) / LDPOW[n - 15]))
        scale += n - 15
    x = sg * x
    if scale >= 309:
        return MISSING, 0x2001
    if scale >= 0:
        r = round_ext(x * LDPOW[scale])
    elif scale >= -308:
        r = round_ext(x / LDPOW[-scale])
    elif scale >= -616:
        r = round_ext(round_ext(x / LDPOW[308]) / LDPOW[-scale - 308])
    else:
        r = Fraction(0)
    if abs(r) >= OVER:
        return MISSING, 0x2001
    f = float(r)
    if f == 0:
        return MISSING, 0x2001
    return bits(f), 0


def corpus():
    rng = random.Random(15)
    yield 0, '0.' + '0' * 22 + '1'
    yield 2, '12345'
    yield 0, '9007199254740993'
    yield 0, '123456789012345678901234567890123'
    yield 0, '1e308'
    yield 0, '1.7976931348623158e308'
    yield 0, '1.7976931348623157e308'
    yield 0, '2.4703282292062328e-324'
    yield 0, '1e-400'
    yield 0, '1e-700'
    yield 3, '-000123.4560000e-2'
    for _ in range(3000):
        nd = rng.choice([1, 2, 5, 10, 15, 16, 17, 20, 25, 30, 31, 35])
        s = ''.join(rng.choice('0123456789') for _ in range(nd))
        s = '0' * rng.choice([0, 0, 0, 2]) + s
        if rng.random() < 0.6:
            p = rng.randrange(0, len(s) + 1)
            s = s[:p] + '.' + s[p:]
        if rng.random() < 0.3:
            s = rng.choice('+-') + s
        if rng.random() < 0.5:
            s += rng.choice('EeDd') + rng.choice(['', '+', '-']) + str(rng.randrange(0, 340))
        if s.strip('+-.') == '' or not any(c.isdigit() for c in s.split('E')[0].split('e')[0].split('D')[0].split('d')[0]):
            continue
        yield rng.randrange(0, 6), s


for d, text in corpus():
    b, rc = model(text, d)
    print('%d|%s|%016X|%X' % (d, text, b, rc))
