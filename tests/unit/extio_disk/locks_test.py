#!/usr/bin/env python3
"""Host disk opens against a lock that another process holds.

A helper process opens the file and takes an open-file-description lock
(F_OFD_SETLK, shared or exclusive) and keeps it until it is told to go;
meanwhile hxdisk_probe (argument 1) runs host file statements. Each case
checks the probe's lines and the kernel lock modes of the stand-in
library's log (ZNTEST_LOG)."""
import fcntl
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

PROBE = None

HOLDER = r"""
import fcntl, struct, sys
kind = fcntl.F_WRLCK if sys.argv[2] == 'x' else fcntl.F_RDLCK
fd = open(sys.argv[1], 'r+b')
fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack('hh4xqqi4x', kind, 0, 0, 0, 0))
print('held', flush=True)
sys.stdin.readline()
"""


class Holder:
    """A process that holds a lock on path until the with block ends."""

    def __init__(self, path, kind):
        self.path, self.kind = path, kind

    def __enter__(self):
        self.p = subprocess.Popen([sys.executable, '-c', HOLDER, self.path, self.kind],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.p.stdout.readline()
        if line.strip() != 'held':
            raise RuntimeError('the holder took no lock')
        return self

    def __exit__(self, *exc):
        self.p.stdin.write('go\n')
        self.p.stdin.close()
        self.p.wait(timeout=30)
        self.p.stdout.close()


class Locks(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix='hxlocks')
        self.file = os.path.join(self.dir.name, 'data')
        with open(self.file, 'w') as f:
            f.write('original')
        self.log = os.path.join(self.dir.name, 'zn.log')

    def tearDown(self):
        self.dir.cleanup()

    def probe(self, *statements, fail=None):
        env = dict(os.environ, ZNTEST_LOG=self.log)
        if fail:
            env['ZNTEST_FAIL'] = fail
        r = subprocess.run([PROBE, *statements], env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout.splitlines()

    def modes(self):
        with open(self.log) as f:
            return [(int(m.group(1)), m.group(2)) for m in
                    re.finditer(r'^elm_open \[[^\]]*\] mode (\d+) flags \S+ status (\S+)', f.read(), re.M)]

    def read_file(self):
        with open(self.file) as f:
            return f.read()

    def test_opens_against_a_held_lock(self):
        F = self.file
        # (holder's lock, FILELOCKS choice, mode, lock word, open answer, kernel mode, file afterwards)
        rows = [
            ('x', 2, '2', '0x40', 11, 18, 'original'),            # FAIL refuses the output open
            ('x', 2, '0x20001', '0', 11, 25, 'original'),         # and the shared input open
            ('s', 2, '0x20001', '0', 0, 25, 'original'),          # two shared locks agree
            ('s', 2, '0x20002', '0x40', 11, 26, 'original'),      # a shared output open does not
            ('x', 3, '2', '0x40', 11, 18, 'original'),            # CONTINUE refuses as FAIL
            ('x', 1, '2', '0x40', 0, 0, ''),                      # NONE asks for no lock
        ]
        for holder, setting, mode, lock, answer, kmode, after in rows:
            with self.subTest(holder=holder, setting=setting, mode=mode):
                if os.path.exists(self.log):
                    os.unlink(self.log)
                with open(F, 'w') as f:
                    f.write('original')
                with Holder(F, holder):
                    out = self.probe(f'filelocks {setting}', f'open a {mode} {lock} {F}', 'close a')
                self.assertRegex(out[1], rf'^open a: {answer} lock ')
                self.assertEqual(self.modes(), [(kmode, '0x80ffe00f' if answer == 11 else '0x0')])
                self.assertEqual(self.read_file(), after)

    def test_the_work_lock_file_asks_for_its_own_exclusive_lock(self):
        F = self.file
        with Holder(F, 'x'):
            out = self.probe(f'hopen w 2 0x80 {F}')
        self.assertEqual(out, ['hopen w: 11 lock 0x481'])
        out = self.probe(f'hopen w 2 0x80 {F}', 'write w locked', 'close w')
        self.assertEqual(out, ['hopen w: 0 lock 0x481', 'write w: 0 count 6', 'close w: 0'])
        self.assertEqual([m for m, _ in self.modes()], [2, 2])
        self.assertEqual(self.read_file(), 'locked')

    def test_operations_write_codes_and_data(self):
        F = self.file
        out = self.probe(f'open a 2 0x40 {F}', 'write a hello world', 'seek a 6 0', 'read a 100',
                         'read a 100', 'size a', 'trunc a 5', 'size a', 'close a',
                         f'open b 1 0 {F}', 'read b 3', 'close b', 'close b')
        self.assertEqual(out, [
            'open a: 0 lock 0xc0', 'write a: 0 count 11', 'seek a: 0 position 6',
            'read a: 4098 count 5 [world]', 'read a: 4097 count 0 []', 'size a: 0 size 11',
            'trunc a: 0', 'size a: 0 size 5', 'close a: 0',
            'open b: 0 lock 0x100', 'read b: 0 count 3 [hel]', 'close b: 0',
            'close b: bad statement'])
        self.assertEqual([m for m, _ in self.modes()], [18, 17])

    def test_a_close_that_fails_keeps_the_block_and_never_reaches_the_file_again(self):
        F = self.file
        out = self.probe(f'hopen h 1 0 {F}', 'close h', 'close h', fail='elm_close:1')
        self.assertEqual(out, ['hopen h: 0 lock 0x1', 'close h: 5', 'close h: 0'])
        with open(self.log) as f:
            self.assertEqual(len(re.findall(r'^elm_close ', f.read(), re.M)), 1)

    def test_a_failing_open_of_the_extension_answers_as_the_host_maps_it(self):
        out = self.probe(f'open a 1 0 {self.file}', fail='elm_open')
        self.assertEqual(out, ['open a: -1 lock 0x100'])


if __name__ == '__main__':
    PROBE = sys.argv.pop(1)
    unittest.main(verbosity=2)
