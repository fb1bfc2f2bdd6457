#!/usr/bin/env python3
"""Opening disk files under an unprivileged user id, where the permission
checks that root passes apply: a file only its owner may read answers
0x8000101d with its path as insert, for input as for output, and a list of
files is refused when any of them is unreadable, before the first is
opened; a readable file beside them opens and reads. qel runs through
setpriv as user and group 65534 in a fresh directory of the system's
temporary folder; without root (or setpriv) the test is skipped."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
UID = 65534


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--qel', required=True)
    ap.add_argument('--zn', required=True)
    ap.add_argument('--images', required=True)
    ap.add_argument('--msg', required=True, help="the build's message library")
    ap.add_argument('--vehicle', default='-SETJMP')
    a = ap.parse_args()
    if os.geteuid() != 0 or not shutil.which('setpriv'):
        print('SKIP: needs root and setpriv to drop to an unprivileged id')
        return SKIP
    work = tempfile.mkdtemp(prefix='qelextpriv.')
    try:
        os.chmod(work, 0o755)
        secret = os.path.join(work, 'secret.txt')
        with open(secret, 'w') as f:
            f.write('hidden\n')
        os.chmod(secret, 0o600)
        plain = os.path.join(work, 'plain.txt')
        with open(plain, 'w') as f:
            f.write('visible\n')
        os.chmod(plain, 0o644)
        prog = os.path.join(work, 'prog.qel')
        with open(prog, 'w') as f:
            f.write('assign S DISK %s\n' % secret)
            f.write('open S 1 0x20 80\n')
            f.write('rclist\n')
            f.write('open S 2 0x20 80\n')
            f.write("assign L DISK ( '%s' '%s' )\n" % (plain, secret))
            f.write('open L 1 0x20 80\n')
            f.write('read L\n')
            f.write('read L\n')
            f.write('read L\n')
            f.write('rclist\n')
            f.write('close L\n')
            f.write('assign P DISK %s\n' % plain)
            f.write('open P 1 0x20 80\n')
            f.write('read P\n')
            f.write('close P\n')
        os.chmod(prog, 0o644)
        env = {'PATH': os.environ.get('PATH', '/usr/bin:/bin'), 'HOME': work, 'LANG': 'C', 'LC_ALL': 'C',
               'ZNPATH': a.zn}
        defaults = {'ASAN_OPTIONS': 'detect_leaks=0:abort_on_error=0',
                    'UBSAN_OPTIONS': 'print_stacktrace=1:halt_on_error=1'}
        for k in ('ASAN_OPTIONS', 'UBSAN_OPTIONS', 'LSAN_OPTIONS'):
            if k in os.environ:
                env[k] = os.environ[k]
            elif k in defaults:
                env[k] = defaults[k]
        cmd = ['setpriv', '--reuid=%d' % UID, '--regid=%d' % UID, '--clear-groups', a.qel, '-path', a.images,
               '-msg', a.msg, prog, a.vehicle]
        p = subprocess.run(cmd, cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        out = p.stdout.decode('utf-8', 'replace')
        expect = [
            'open S       : 8000101D',
            'rc current [%s??] [%s]' % (chr(len(secret)), secret),
            'open S       : 8000101D',
            'open L       : 00000000',
            'read: 00000000 len 7 cc 0 "visible"',
            'read: 8000101D len 0 cc 0',
            'rc current [%s??] [%s]' % (chr(len(secret)), secret),
            'open P       : 00000000',
            'read: 00000000 len 7 cc 0 "visible"',
            'close P       : 00000000',
        ]
        lines = out.split('\n')
        failures = []
        at = 0
        for want in expect:
            while at < len(lines) and lines[at] != want:
                at += 1
            if at == len(lines):
                failures.append('no line %r in order' % want)
                break
            at += 1
        if any(re.search(r'"hidden"', l) for l in lines):
            failures.append('the owner-only file was read')
        with open(secret) as f:
            if f.read() != 'hidden\n':
                failures.append('the refused output open changed the file')
        if p.returncode != 0:
            failures.append('exit status %d, expected 0' % p.returncode)
        if failures:
            print('FAIL: disk opens under an unprivileged id')
            for f in failures:
                print('  ' + f)
            print('--- stdout:\n' + out)
            print('--- stderr:\n' + p.stderr.decode('utf-8', 'replace'))
            return 1
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
