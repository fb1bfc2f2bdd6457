#!/usr/bin/env python3
"""Opening disk files under an unprivileged user id, where the permission
checks that root passes apply: a file only its owner may read answers
0x8000101d with its path as insert, for input as for output, and a list of
files is refused when any of them is unreadable, before the first is
opened; a readable file beside them opens and reads. qel runs through
setpriv as user and group 65534 in a fresh directory of the system's
temporary folder; without root (or setpriv) the test is skipped."""
import os
import re
import sys

sys.dont_write_bytecode = True  # no compiled copy of qeldriver in the source folder
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import qeldriver  # noqa: E402


def run_and_check(a, work):
    """Makes the files and the program in work, runs it unprivileged and
    checks its output."""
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
    p, out = qeldriver.run_unprivileged(a, work, prog)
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
    failures = qeldriver.lines_in_order(lines, expect)
    if any(re.search(r'"hidden"', l) for l in lines):
        failures.append('the owner-only file was read')
    with open(secret) as f:
        if f.read() != 'hidden\n':
            failures.append('the refused output open changed the file')
    return p, out, failures


if __name__ == '__main__':
    sys.exit(qeldriver.unpriv_main('disk opens under an unprivileged id', 'qelextpriv.', run_and_check))
