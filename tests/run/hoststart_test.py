#!/usr/bin/env python3
"""The host layer's pre-assigned streams seen from outside: qel started with
descriptors that a case file cannot arrange (an inherited descriptor 5 with
4 closed and 6 close-on-exec; FIFOs as standard input and descriptor 5; a
new session without a terminal). Each run lists the pre-assigned streams
and the host layer's terminal; the expected lines must be there and the
refused ones absent."""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no compiled copy of qeldriver in the source folder
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qeldriver  # noqa: E402


def run(a, name, prog, **kw):
    work = os.path.join(a.work, name)
    os.makedirs(work, exist_ok=True)
    path = os.path.join(work, 'prog.qel')
    with open(path, 'w') as f:
        f.write(prog)
    env = qeldriver.qel_env(work, a.zn)
    p = subprocess.run([a.qel, '-config', a.cfg, '-path', a.images, path], cwd=work, env=env,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60, **kw)
    return p.returncode, p.stdout.decode('utf-8', 'replace').splitlines()


def check(failures, name, rc, lines, want, refuse):
    if rc != 0:
        failures.append('%s: exit status %d' % (name, rc))
    for w in want:
        if not any(re.search(w, l) for l in lines):
            failures.append('%s: no line matches %r' % (name, w))
    for r in refuse:
        for l in lines:
            if re.search(r, l):
                failures.append('%s: refused line %r' % (name, l))
    if failures:
        sys.stderr.write('--- %s stdout:\n%s\n' % (name, '\n'.join(lines)))


def only(fds):
    """A child's set-up: descriptor n becomes a copy of fds[n] (close-on-exec
    when fds[n] is negative), and every other descriptor from 3 on closes."""
    def setup():
        import fcntl
        keep = {}
        for n, fd in fds.items():
            keep[n] = fcntl.fcntl(abs(fd), fcntl.F_DUPFD, 200)  # above every target
        for fd in range(3, 256):
            if fd not in keep.values():
                try:
                    os.close(fd)
                except OSError:
                    pass
        for n, dup in keep.items():
            os.dup2(dup, n)
            if fds[n] < 0:
                fcntl.fcntl(n, fcntl.F_SETFD, fcntl.FD_CLOEXEC)
        for n, dup in keep.items():
            os.close(dup)
    return setup


def inherited(a, failures):
    """5 open (a file), 4 closed, 6 close-on-exec: FILDES05 alone."""
    data = os.path.join(a.work, 'data.txt')
    with open(data, 'w') as f:
        f.write('x\n')
    fd = os.open(data, os.O_RDONLY)
    rc, lines = run(a, 'inherited', 'stdrefs\n', preexec_fn=only({5: fd, 6: -fd}), close_fds=False,
                    stdin=subprocess.DEVNULL)
    os.close(fd)
    check(failures, 'inherited', rc, lines,
          [r'^stdref FILDES05 dev 1 fd 5 flags 8000000 phys <FILE DESCRIPTOR 05>$',
           r'^stdref STDIN    dev \d fd 0 flags 8000101 phys <STANDARD INPUT>$',
           r'^stdref STDOUT   dev \d fd 1 flags 8000102 phys <STANDARD OUTPUT>$',
           r'^stdref STDERR   dev \d fd 2 flags 8000102 phys <STANDARD ERROR>$',
           r'^stdrefs: 4$'],
          [r'FILDES0[346789]'])


def fifos(a, failures):
    """A FIFO as standard input and as descriptor 5: device PIPE, and 0x10
    in the bag of descriptor 5 (neither a directory nor a regular file)."""
    r5, w5 = os.pipe()
    r0, w0 = os.pipe()
    rc, lines = run(a, 'fifos', 'stdrefs\n', preexec_fn=only({5: r5}), close_fds=False, stdin=r0)
    for fd in (r0, w0, r5, w5):
        os.close(fd)
    check(failures, 'fifos', rc, lines,
          [r'^stdref FILDES05 dev 3 fd 5 flags 8000010 phys <FILE DESCRIPTOR 05>$',
           r'^stdref STDIN    dev 3 fd 0 flags 8000101 phys <STANDARD INPUT>$'],
          [r'^stdref STDIN    dev 1 ', r'FILDES0[346789]'])


def no_terminal(a, failures):
    """A new session has no controlling terminal: "STDIN/STDOUT"."""
    rc, lines = run(a, 'setsid', 'hostlayer\n', start_new_session=True, stdin=subprocess.DEVNULL)
    check(failures, 'setsid', rc, lines, [r'^hostlayer: lp 1 io 0 term STDIN/STDOUT fd none locks 2 perms 0$'],
          [r'term /dev/tty'])


def main():
    return qeldriver.run_checks((inherited, fifos, no_terminal))


if __name__ == '__main__':
    sys.exit(main())
