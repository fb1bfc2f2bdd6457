#!/usr/bin/env python3
# Expected IEEE external forms: for a fixed set of doubles, the bits and the
# full big-endian and little-endian forms as the struct module packs them.
# Each line: BITS BIG LITTLE, all in hexadecimal.
import random
import struct

values = [0.0, -0.0, 1.0, -1.0, 0.1, -2.5, 100.0, 1e300, -1e-300, 5e-324,
          2.2250738585072014e-308, 1.7976931348623157e308, float('inf'), float('-inf')]
rng = random.Random(15)
for _ in range(200):
    values.append(rng.uniform(-1e6, 1e6))
for _ in range(200):
    values.append(struct.unpack('<d', struct.pack('<Q', rng.getrandbits(64) & ~(0x7FF << 52)
                                                  | (rng.randrange(0, 0x7FF) << 52)))[0])
for v in values:
    bits = struct.unpack('<Q', struct.pack('<d', v))[0]
    print('%016X %s %s' % (bits, struct.pack('>d', v).hex().upper(), struct.pack('<d', v).hex().upper()))
