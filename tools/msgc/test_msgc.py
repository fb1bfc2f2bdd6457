#!/usr/bin/env python3
"""Tool tests of the message-library compiler: its refusals (a table of bad
sources, each with the message it must give and no library written), and
the layout of a library it writes (directory, component entries, index with
holes, plain and coded records, no record across a block)."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

MSGC = None

HEAD = 'file ONE\ncomponent 5\n'

# (what, source, text the refusal names)
REFUSALS = [
    ('conversions unlike the declared inserts', HEAD + '1 s VALUE %d\n', 'unlike the declared inserts "s"'),
    ('a star not declared', HEAD + '1 s %*s\n', 'conversions "*s" unlike'),
    ('a declared insert the text lacks', HEAD + '1 ds VALUE %d\n', 'conversions "d" unlike'),
    ('a conversion the formatter lacks', HEAD + '1 - RATE %q\n', 'conversion %q is not one of'),
    ('a conversion without its letter', HEAD + '1 - RATE %5\n', 'without its letter'),
    ('a record longer than a block', HEAD + '1 - plain ' + 'A' * 511 + '\n', 'crosses a block'),
    ('a text that cannot be coded, too long', HEAD + '1 - ' + '\u00e9' * 300 + '\n', 'crosses a block'),
    ('a coded text expanding beyond 510 bytes', HEAD + '1 - ' + 'A' * 511 + '\n', 'beyond 510'),
    ('a component given twice', HEAD + 'file TWO\ncomponent 5\n', 'already in file ONE'),
    ('a component outside 1 to 1023', 'file ONE\ncomponent 1024\n', 'outside 1 to 1023'),
    ('a message above its count', 'file ONE\ncomponent 5 count 2\n3 - THREE\n', 'above its count'),
    ('a message before any component', 'file ONE\n1 - TEXT\n', 'before any component'),
    ('a message given twice', HEAD + '1 - A\n1 - B\n', 'given twice'),
    ('a file name of 9 characters', 'file NINECHARS\n', 'longer than 8'),
    ('an unknown line', HEAD + 'frobnicate\n', 'unknown line'),
]


def run(src_text, outdir):
    with tempfile.NamedTemporaryFile('w', suffix='.msgsrc', delete=False, encoding='utf-8') as f:
        f.write(src_text)
        name = f.name
    try:
        return subprocess.run([MSGC, '-o', outdir, name], capture_output=True, text=True)
    finally:
        os.unlink(name)


class Refusals(unittest.TestCase):
    def test_table(self):
        for what, src, want in REFUSALS:
            with self.subTest(what), tempfile.TemporaryDirectory() as d:
                p = run(src, d)
                self.assertNotEqual(p.returncode, 0, what)
                self.assertIn(want, p.stderr, what)
                self.assertFalse(os.path.exists(os.path.join(d, 'msgdir.msg')), what)


def be32(b, at):
    return struct.unpack('>I', b[at:at + 4])[0]


class Layout(unittest.TestCase):
    SRC = ('version 7\nfile FIRST open\ncomponent 14\n1 - START\n'
           'file SECOND\ncomponent 200 count 130\n1 - plain HELLO\n2 - test\n'
           '3 - plain ' + 'B' * 300 + '\n4 - plain ' + 'C' * 300 + '\n129 s AT %s\n'
           'component 201 encoding 25\n1 - WIDE\n')

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        p = run(self.SRC, self.dir.name)
        self.assertEqual(p.returncode, 0, p.stderr)

    def tearDown(self):
        self.dir.cleanup()

    def read(self, name):
        with open(os.path.join(self.dir.name, name), 'rb') as f:
            return f.read()

    def test_directory(self):
        d = self.read('msgdir.msg')
        self.assertEqual(len(d), 7 * 512)
        comp = lambda c: struct.unpack('>H', d[2 * c:2 * c + 2])[0]
        self.assertEqual((comp(14), comp(200), comp(201), comp(1)), (1, 2, 2, 0))
        rec = lambda r: (d[2048 + 12 * r:2056 + 12 * r], struct.unpack('>HH', d[2056 + 12 * r:2060 + 12 * r]))
        self.assertEqual(rec(0), (b'MSGDIR  ', (0, 7)))
        self.assertEqual(rec(1)[0], b'FIRST   ')
        self.assertEqual(rec(1)[1][0], 1)   # opened with the library
        self.assertEqual(rec(2), (b'SECOND  ', (0, 1)))

    def test_message_file(self):
        b = self.read('second.msg')
        self.assertEqual(len(b) % 512, 0)
        self.assertEqual((be32(b, 0), be32(b, 8)), (0x4D534702, 2))
        ents = [struct.unpack('>H2xIII', b[12 + 24 * e:12 + 24 * e + 16]) for e in range(2)]
        (c0, first, count, enc), (c1, first1, count1, enc1) = ents
        self.assertEqual((c0, count, enc, c1, count1, enc1), (200, 130, 28, 201, 1, 25))
        area = 512 * first

        def index(m):
            return be32(b, area + 512 * (m // 128) + 4 * (m % 128))

        def record(m):
            at = area + 4 * (count + 1) + index(m)
            L = struct.unpack('>h', b[at:at + 2])[0]
            self.assertEqual(at // 512, (at + 2 + abs(L) - 1) // 512, 'message %d crosses a block' % m)
            return L, b[at + 2:at + 2 + abs(L)]

        self.assertEqual(record(1), (-5, b'HELLO'))
        self.assertEqual(record(2), (3, bytes.fromhex('7DCB80')))   # coded when shorter
        self.assertEqual(record(3)[0], -300)
        self.assertEqual(record(4), (-300, b'C' * 300))             # moved to the next block
        self.assertEqual(index(5), 0xFFFFFFFF)                      # a hole
        self.assertEqual(index(128), 0xFFFFFFFF)
        self.assertGreater(record(129)[0], 0)                       # index entry in the second block
        wide = 512 * first1 + 4 * 2 + be32(b, 512 * first1 + 4)
        self.assertEqual(b[wide:wide + 10], struct.pack('>h', -8) + 'WIDE'.encode('utf-16-le'))


if __name__ == '__main__':
    MSGC = sys.argv.pop(1)
    unittest.main()
