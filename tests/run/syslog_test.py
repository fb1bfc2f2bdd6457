#!/usr/bin/env python3
"""ABORT SYSLOG seen from outside: qel runs a program whose kernel task
faults, with a listener bound on /dev/log, and the listener must receive the
abort entry at error priority. The listener and qel run in a private mount
namespace whose /dev is a fresh tmpfs holding the few device nodes qel needs
(bound from the real /dev) and the listener's socket, so that neither a
syslog daemon's /dev/log nor another run is touched. Without the rights to
make such a namespace the test is skipped (status 77) with the reason."""
import os
import socket
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no compiled copy of qeldriver in the source folder
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qeldriver  # noqa: E402

NODES = ('null', 'zero', 'full', 'random', 'urandom')


def inside(a):
    """In the namespace: the private /dev, the listener, the run."""
    old = os.path.join(a.work, 'olddev')
    os.makedirs(old, exist_ok=True)
    subprocess.run(['mount', '--make-rprivate', '/'], check=True)
    subprocess.run(['mount', '--bind', '/dev', old], check=True)
    subprocess.run(['mount', '-t', 'tmpfs', 'tmpfs', '/dev'], check=True)
    for n in NODES:
        if os.path.exists(os.path.join(old, n)):
            open('/dev/' + n, 'w').close()
            subprocess.run(['mount', '--bind', os.path.join(old, n), '/dev/' + n], check=True)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    listener.bind('/dev/log')
    listener.settimeout(10)
    prog = os.path.join(a.work, 'prog.qel')
    with open(prog, 'w') as f:
        f.write('rc 3\nput before\nfault\nput never\n')
    env = qeldriver.qel_env(a.work, a.zn)
    # The aborted run leaves its WORK directory: under the test's own folder.
    p = subprocess.run([a.qel, '-path', a.images, '-msg', a.msg, '-work', a.work, prog, '-abort', 'SYSLOG',
                        a.vehicle], cwd=a.work,
                       env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
    out = p.stdout.decode('utf-8', 'replace')
    failures = []
    try:
        entry = listener.recv(4096).decode('utf-8', 'replace')
    except socket.timeout:
        entry = ''
        failures.append('no entry reached /dev/log')
    # <11>: facility user (1) at error priority (3).
    if entry and not entry.startswith('<11>'):
        failures.append('entry is not at error priority: %r' % entry)
    want = ' QEL (%s) SEGMENTATION VIOLATION (qelxkern).' % '{pid}'
    if entry and not (' QEL (' in entry and ') SEGMENTATION VIOLATION (qelxkern).' in entry):
        failures.append('entry %r does not read %r' % (entry, want))
    if 'SEGMENTATION VIOLATION IN TASK [ qelxkern ]' not in out:
        failures.append('no fault line in the log')
    if 'QEL (' not in out or ') SEGMENTATION VIOLATION.' not in out:
        failures.append('no message 51 in the log')
    if 'never' in out:
        failures.append('the program went on after its fault')
    if p.returncode != 3:
        failures.append('exit status %d, expected 3' % p.returncode)
    return qeldriver.report('ABORT SYSLOG', failures, out, p.stderr.decode('utf-8', 'replace'))


def main():
    ap = qeldriver.arg_parser('--qel', '--zn', '--images', '--msg', '--work', vehicle=True)
    ap.add_argument('--inside', action='store_true')
    a = ap.parse_args()
    if a.inside:
        return inside(a)
    os.makedirs(a.work, exist_ok=True)
    probe = subprocess.run(['unshare', '-m', 'sh', '-c', 'mount -t tmpfs tmpfs /mnt'],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if probe.returncode != 0:
        print('SKIP: no private mount namespace can be made here: %s'
              % probe.stdout.decode('utf-8', 'replace').strip())
        return qeldriver.SKIP
    p = subprocess.run(['unshare', '-m', sys.executable, os.path.abspath(__file__), '--inside',
                        '--qel', a.qel, '--zn', a.zn, '--images', a.images, '--msg', a.msg, '--work', a.work,
                        '--vehicle=' + a.vehicle])
    return p.returncode


if __name__ == '__main__':
    sys.exit(main())
