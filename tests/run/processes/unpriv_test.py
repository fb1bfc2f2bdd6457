#!/usr/bin/env python3
"""Host commands under an unprivileged user id, where the permission checks
that root passes apply: cd into a directory only its owner may enter writes
message 41 and leaves EACCES (13) as the status; a program file nobody may
run gives 0x80002036; one only its owner may run fails in the child, which
writes why into its output pipe and ends with 255. qel runs through setpriv
as user and group 65534 in a fresh directory of the system's temporary
folder; without root (or setpriv) the test is skipped with its reason."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
UID = 65534

EXPECT = [
    'cd: {work}/locked: permission denied.',
    'x: 00000000 13',
    'exec: 80002036',
    'exec: 00000000',
    'Output of task exec:',
    '> Error starting specified command.',
    '> Permission denied',
    'End of the output of task exec.',
    'exec: wait 00000000 status 65280',
]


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
    work = tempfile.mkdtemp(prefix='qelunpriv.')
    try:
        os.chmod(work, 0o755)
        os.mkdir(os.path.join(work, 'locked'), 0o700)
        with open(os.path.join(work, 'plain'), 'w') as f:
            f.write('not a program\n')
        os.chmod(os.path.join(work, 'plain'), 0o644)
        with open(os.path.join(work, 'owneronly'), 'w') as f:
            f.write('#!/bin/sh\necho ran\n')
        os.chmod(os.path.join(work, 'owneronly'), 0o700)
        prog = os.path.join(work, 'prog.qel')
        with open(prog, 'w') as f:
            f.write('x cd locked\nexec ./plain\nexec ./owneronly\n')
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
        lines = out.split('\n')
        failures = []
        at = 0
        for want in EXPECT:
            want = want.format(work=work)
            while at < len(lines) and lines[at] != want:
                at += 1
            if at == len(lines):
                failures.append('no line %r in order' % want)
                break
            at += 1
        if 'ran' in lines:
            failures.append('the program only its owner may run ran')
        if p.returncode != 0:
            failures.append('exit status %d, expected 0' % p.returncode)
        if failures:
            print('FAIL: host commands under an unprivileged id')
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
