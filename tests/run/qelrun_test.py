#!/usr/bin/env python3
"""Checks of the whole-process runner itself: a small fake executable stands
in for qel (it prints its arguments, writes what the case's environment tells
it and ends with the status it is told), so each rule of the case format is
seen to pass a good run and to fail a bad one. The argv0 directive is shown by
config/cmdline_too_long, whose limits hold only with argument 0 "qel"."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, 'qelrun.py')

FAKE = '''#!/usr/bin/env python3
import os, signal, sys, time
print('args=' + ' '.join(sys.argv[1:]), flush=True)
if os.environ.get('FAKE_STDIN'):
    import stat
    kind = 'file' if stat.S_ISREG(os.fstat(0).st_mode) else 'other'
    print('stdin %s %s' % (kind, sys.stdin.readline().rstrip('\\n')), flush=True)
if os.environ.get('FAKE_WAIT'):
    def got(num, frame):
        print('got %d' % num, flush=True)
        sys.exit(7)
    signal.signal(signal.SIGTERM, got)
    time.sleep(float(os.environ['FAKE_WAIT']))
    print('not signalled', flush=True)
sys.stderr.write(os.environ.get('FAKE_STDERR', '').replace('\\\\n', '\\n'))
sys.exit(int(os.environ.get('FAKE_EXIT', '0')))
'''

# A fake for the pty mode: asks for a line with echo off, then tells what it
# read and whether its descriptors are terminals.
FAKE_PTY = '''#!/usr/bin/env python3
import os, sys, termios
print('tty %d %d' % (os.isatty(0), os.isatty(1)), flush=True)
fd = os.open('/dev/tty', os.O_RDWR)
a = termios.tcgetattr(fd)
a[3] &= ~termios.ECHO
termios.tcsetattr(fd, termios.TCSANOW, a)
sys.stdout.write('Name?\\n')
sys.stdout.flush()
line = sys.stdin.readline().rstrip('\\n')
a[3] |= termios.ECHO
termios.tcsetattr(fd, termios.TCSANOW, a)
print('got=' + line, flush=True)
sys.exit(3)
'''

WARNING = ("==4242==WARNING: ASan doesn't fully support makecontext/swapcontext functions "
           "and may produce false positives in some cases!")


class Runner(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.fake = os.path.join(self.dir, 'fakeqel')
        with open(self.fake, 'w') as f:
            f.write(FAKE)
        os.chmod(self.fake, 0o755)

    def tearDown(self):
        self.tmp.cleanup()

    def run_case(self, text, *flags, exe=None):
        case = os.path.join(self.dir, 't.case')
        with open(case, 'w') as f:
            f.write(textwrap.dedent(text))
        p = subprocess.run([sys.executable, RUNNER, '--qel', exe or self.fake, '--zn', self.dir,
                            '--build', self.dir, '--images', self.dir, '--src', self.dir,
                            '--fixtures', self.dir, '--work', os.path.join(self.dir, 'work')]
                           + list(flags) + [case], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return p.returncode, p.stdout.decode()

    def check(self, table):
        for name, text, flags, rc, says in table:
            with self.subTest(name):
                got, out = self.run_case(text, *flags)
                self.assertEqual(got, rc, out)
                if says:
                    self.assertIn(says, out)

    def test_exit_expectation(self):
        # (name, case, runner flags, runner status, text in its report)
        self.check([
            ('no exit line is malformed', 'run: a\nstdout: args=a\n', [], 2, 'no exit line'),
            ('exit any takes every status', 'env: FAKE_EXIT=13\nexit: any\n', [], 0, None),
            ('the status matches', 'env: FAKE_EXIT=13\nexit: 13\n', [], 0, None),
            ('a wrong status fails', 'env: FAKE_EXIT=13\nexit: 0\n', [], 1, 'exit status 13, expected 0'),
            ('two exit lines are malformed', 'exit: 0\nexit: any\n', [], 2, 'a second exit line'),
            ('exit needs a number', 'exit: none\n', [], 2, 'exit needs a number'),
        ])

    def test_standard_input(self):
        self.check([
            ('lines through a pipe', 'env: FAKE_STDIN=1\nstdin: hello\nexit: 0\nstdout: stdin other hello\n',
             [], 0, None),
            ('a file of the work directory', 'env: FAKE_STDIN=1\nwrite: in.txt: hello\nstdin-file: in.txt\n'
             'exit: 0\nstdout: stdin file hello\n', [], 0, None),
            ('a file and lines are malformed', 'write: in.txt: x\nstdin-file: in.txt\nstdin: y\nexit: 0\n',
             [], 2, 'goes with no stdin'),
        ])

    def test_signal_from_outside(self):
        self.check([
            ('the signal reaches the running program',
             'env: FAKE_WAIT=10\nsignal: TERM 0.5\nexit: 7\nstdout: got 15\n', [], 0, None),
            ('a number names the signal too',
             'env: FAKE_WAIT=10\nsignal: 15 0.5\nexit: 7\nstdout: got 15\n', [], 0, None),
            ('a signal after the end is not sent',
             'env: FAKE_WAIT=0.1\nsignal: TERM 3\nexit: 0\nstdout: not signalled\n', [], 0, None),
            ('an unknown signal is malformed', 'signal: NOSUCH 1\nexit: 0\n', [], 2, 'unknown signal'),
            ('a signal needs its time', 'signal: TERM\nexit: 0\n', [], 2, 'signal needs SIG SECONDS'),
        ])

    def test_expectations_that_cannot_fail(self):
        self.check([
            ('a regex found in any output', 'exit: 0\nstdout~: .*\n', [], 2, 'matches an empty line'),
            ('an optional regex', 'exit: 0\nstdout~: (NOTE)?\n', [], 2, 'matches an empty line'),
            ('a no-line regex that any line has', 'exit: 0\nstdout!: x*\n', [], 2, 'matches an empty line'),
            ('a bad regex', 'exit: 0\nstdout~: (\n', [], 2, 'bad regex'),
            ('line 0', 'exit: 0\nstdout#0: x\n', [], 2, 'numbered from 1'),
            ('a line count that is no number', 'exit: 0\nstdout-lines: two\n', [], 2, 'a number'),
            ('an anchored regex is found', 'run: a b\nexit: 0\nstdout~: ^args=a b$\n', [], 0, None),
            ('an anchored regex is missed', 'run: a c\nexit: 0\nstdout~: ^args=a b$\n', [], 1, 'matching'),
            ('a no-line regex that a line has', 'run: a\nexit: 0\nstdout!: ^args=a$\n', [], 1, 'matches'),
            ('an exact line and the count', 'exit: 0\nstdout: args=\nstdout-lines: 1\n', [], 0, None),
        ])

    def test_sanitizer_warning(self):
        other = '==4242==ERROR: AddressSanitizer: stack-buffer-overflow'
        self.check([
            ('the warning is dropped in a sanitizer run',
             'env: FAKE_STDERR=%s\\n\nexit: 0\nstderr-lines: 0\n' % WARNING, ['--sanitized'], 0, None),
            ('the warning stays in a normal run',
             'env: FAKE_STDERR=%s\\n\nexit: 0\nstderr-lines: 0\n' % WARNING, [], 1, '1 lines, expected 0'),
            ('another sanitizer line stays',
             'env: FAKE_STDERR=%s\\n%s\\n\nexit: 0\nstderr-lines: 0\n' % (WARNING, other), ['--sanitized'], 1,
             '1 lines, expected 0'),
            ('a changed warning stays',
             'env: FAKE_STDERR=%s!\\n\nexit: 0\nstderr-lines: 0\n' % WARNING, ['--sanitized'], 1,
             '1 lines, expected 0'),
            ('an error report fails a case that ignores stderr',
             'env: FAKE_STDERR=%s\\n\nexit: 0\n' % other, ['--sanitized'], 1, 'sanitizer report'),
            ('a runtime error fails a case that ignores stderr',
             'env: FAKE_STDERR=x.c:3:4: runtime error: store to null pointer\\n\nexit: 0\n', ['--sanitized'], 1,
             'sanitizer report'),
            ('a normal run leaves stderr to the case',
             'env: FAKE_STDERR=%s\\n\nexit: 0\n' % other, [], 0, None),
        ])

    def test_vehicles(self):
        both = 'vehicles: both\nrun: -path x prog.qel\nexit: 0\n'
        self.check([
            ('contexts gets SETJMP last', both + 'stdout: args=-path x prog.qel -SETJMP\n', [], 0, None),
            ('threads gets NOSETJMP last',
             both + 'stdout: args=-path x prog.qel -NOSETJMP\n', ['--vehicle', 'threads'], 0, None),
            ('the SETJMP value of contexts', both + 'run: @SETJMP@\nstdout~: ON -SETJMP$\n', [], 0, None),
            ('the SETJMP value of threads',
             both + 'run: @SETJMP@\nstdout~: OFF -NOSETJMP$\n', ['--vehicle', 'threads'], 0, None),
            ('a plain case runs as it stands', 'run: a\nexit: 0\nstdout: args=a\n', [], 0, None),
            ('a plain case has no thread run', 'run: a\nexit: 0\n', ['--vehicle', 'threads'], 2,
             'user contexts only'),
            ('an unknown vehicle is malformed', 'vehicles: threads\nexit: 0\n', [], 2, 'vehicles is'),
        ])

    def test_pty(self):
        fake = os.path.join(self.dir, 'fakepty')
        with open(fake, 'w') as f:
            f.write(FAKE_PTY)
        os.chmod(fake, 0o755)
        talk = 'pty: all\nexpect: Name?\necho: off\nsend: abc\nexpect: got=abc\necho: on\nexit: 3\n'
        table = [
            ('a dialogue', talk + 'stdout: tty 1 1\n', 0, None),
            ('the output as written', talk + 'raw: \\nName?\\n\n', 0, None),
            ('a text that never comes', 'pty: all\ntimeout: 2\nexpect: Nothing\nexit: 3\n', 1, 'never saw'),
            ('echo that is off', 'pty: all\nexpect: Name?\necho: on\nsend: x\nexit: 3\n', 1,
             'terminal echo is off'),
            ('raw text not written', 'pty: all\nexpect: Name?\nraw: Name!\nsend: x\nexit: 3\n', 1,
             'does not hold'),
            ('a wrong status', 'pty: all\nexpect: Name?\nsend: x\nexit: 0\n', 1, 'exit status 3'),
            ('input through a pipe', 'pty: output\nstdin: piped\nexit: 3\nstdout: tty 0 1\n'
             'stdout: got=piped\n', 0, None),
            ('a script needs a pty', 'expect: x\nexit: 0\n', 2, 'need a "pty:" line'),
            ('a pty of no kind', 'pty: some\nexit: 0\n', 2, 'pty is'),
            ('no stdin lines with pty all', 'pty: all\nstdin: x\nexit: 0\n', 2, 'standard input is'),
        ]
        for name, text, rc, says in table:
            with self.subTest(name):
                got, out = self.run_case(text, exe=fake)
                self.assertEqual(got, rc, out)
                if says:
                    self.assertIn(says, out)


if __name__ == '__main__':
    unittest.main()
