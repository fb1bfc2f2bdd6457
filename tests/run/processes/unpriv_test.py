#!/usr/bin/env python3
"""Host commands under an unprivileged user id, where the permission checks
that root passes apply: cd into a directory only its owner may enter writes
message 41 and leaves EACCES (13) as the status; a program file nobody may
run gives 0x80002036; one only its owner may run fails in the child, which
writes why into its output pipe and ends with 255. qel runs through setpriv
as user and group 65534 in a fresh directory of the system's temporary
folder; without root (or setpriv) the test is skipped with its reason."""
import os
import sys

sys.dont_write_bytecode = True  # no compiled copy of qeldriver in the source folder
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import qeldriver  # noqa: E402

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


def run_and_check(a, work):
    """Makes the files and the program in work, runs it unprivileged and
    checks its output."""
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
    p, out = qeldriver.run_unprivileged(a, work, prog)
    lines = out.split('\n')
    failures = qeldriver.lines_in_order(lines, [want.format(work=work) for want in EXPECT])
    if 'ran' in lines:
        failures.append('the program only its owner may run ran')
    return p, out, failures


if __name__ == '__main__':
    sys.exit(qeldriver.unpriv_main('host commands under an unprivileged id', 'qelunpriv.', run_and_check))
