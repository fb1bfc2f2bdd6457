#!/usr/bin/env python3
"""The WORK library seen from outside: qel's WORK directory is made under
the WORK parent with the process id in its name and held by its locked
"qel.lck" while qel runs; it is removed at the end, or kept and
time-stamped with WORKTERM off. With WORKINIT off the newest directory of
the user that no live process holds is reused, never another user's and
never a planted link; with nothing to reuse a new one follows note 17/122.
Under FILELOCKS FAIL a refused lock leaves no new directory behind. The
arrangements (a lock held by a live process, a link, another owner, times a
second apart) are more than a case file can make."""
import fcntl
import glob
import os
import re
import socket
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no compiled copy of qeldriver in the source folder
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
import qeldriver  # noqa: E402

NAME = r'QEL_work[0-9A-F]{4}%08X_' + re.escape(socket.gethostname()[:255])


def probe(parent):
    """Run from qel through its `x` statement: names each work directory's
    lock file and whether another process (qel) holds it."""
    for lck in sorted(glob.glob(os.path.join(parent, 'QEL_work*', 'qel.lck'))):
        fd = os.open(lck, os.O_RDWR)
        try:
            fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            state = 'free'
        except OSError:
            state = 'held'
        os.close(fd)
        # qel ends its log lines when the next one begins: a line of its own.
        print('\nprobe %s %s' % (state, os.path.basename(os.path.dirname(lck))), flush=True)
    return 0


def run(a, name, prog, opts=(), env_extra=None):
    work = os.path.join(a.work, name)
    subprocess.run(['rm', '-rf', work], check=False)
    parent = os.path.join(work, 'wpar')
    os.makedirs(parent)
    os.chmod(parent, 0o755)
    path = os.path.join(work, 'prog.qel')
    with open(path, 'w') as f:
        f.write(prog.replace('@PROBE@', 'x %s %s --probe %s' % (sys.executable, os.path.abspath(__file__), parent)))
    env = qeldriver.qel_env(work, a.zn)
    env.update(env_extra or {})
    return work, parent, [a.qel, '-config', a.cfg, '-path', a.images, '-work', parent] + list(opts) + [path], env


def go(cmd, env, cwd):
    p = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out, _ = p.communicate(timeout=60)
    return p.pid, p.returncode, out.decode('utf-8', 'replace').splitlines()


class Case:
    def __init__(self, name):
        self.name = name
        self.failures = []
        self.lines = []

    def expect(self, cond, what):
        if not cond:
            self.failures.append('%s: %s' % (self.name, what))

    def line(self, regex):
        found = [m for m in (re.search(regex, l) for l in self.lines) if m]
        self.expect(found, 'no line matches %r' % regex)
        return found[0] if found else None

    def report(self, failures):
        if self.failures:
            failures.extend(self.failures)
            sys.stderr.write('--- %s output:\n%s\n' % (self.name, '\n'.join(self.lines)))


def made_and_removed(a, failures):
    c = Case('made')
    work, parent, cmd, env = run(a, c.name, 'option WORK\n@PROBE@\n')
    pid, rc, c.lines = go(cmd, env, work)
    c.expect(rc == 0, 'exit status %d' % rc)
    name = NAME % pid
    c.line(r'^WORK=%s/%s$' % (re.escape(parent), name))
    c.line(r'^probe held %s$' % name)
    c.expect(os.listdir(parent) == [], 'left behind: %r' % os.listdir(parent))
    c.report(failures)


def kept_without_workterm(a, failures):
    c = Case('kept')
    work, parent, cmd, env = run(a, c.name, 'option WORK\n', ['-noworkterm'])
    start = time.time()
    pid, rc, c.lines = go(cmd, env, work)
    c.expect(rc == 0, 'exit status %d' % rc)
    left = os.listdir(parent)
    c.expect(len(left) == 1 and re.fullmatch(NAME % pid, left[0]), 'left behind: %r' % left)
    if len(left) == 1:
        d = os.path.join(parent, left[0])
        c.expect(os.listdir(d) == [], 'the kept directory holds %r' % os.listdir(d))
        c.expect(os.stat(d).st_mtime >= int(start), 'the kept directory was not time-stamped')
    c.report(failures)


def reuse(a, failures):
    """The older of two earlier directories, as the newer is held by a live
    process (this one); newer still: another user's and a planted link."""
    c = Case('reuse')
    work, parent, cmd, env = run(a, c.name, 'option WORK\n@PROBE@\n', ['-noworkinit', '-noworkterm'])
    older = os.path.join(parent, 'QEL_work000100000001_earlier')
    newer = os.path.join(parent, 'QEL_work000200000002_earlier')
    os.mkdir(older, 0o700)
    time.sleep(1.1)
    os.mkdir(newer, 0o700)
    hold = os.open(os.path.join(newer, 'qel.lck'), os.O_RDWR | os.O_CREAT, 0o600)
    fcntl.lockf(hold, fcntl.LOCK_EX | fcntl.LOCK_NB)
    time.sleep(1.1)
    target = os.path.join(work, 'target')
    os.mkdir(target, 0o700)
    os.symlink(target, os.path.join(parent, 'QEL_work000300000003_planted'))
    foreign = None
    if os.geteuid() == 0:
        foreign = os.path.join(parent, 'QEL_work000400000004_foreign')
        os.mkdir(foreign, 0o700)
        os.chown(foreign, 65534, 65534)
    pid, rc, c.lines = go(cmd, env, work)
    os.close(hold)
    c.expect(rc == 0, 'exit status %d' % rc)
    c.line(r'^WORK=%s$' % re.escape(older))
    c.line(r'^probe held QEL_work000100000001_earlier$')
    c.expect(os.listdir(target) == [], 'the link was followed: %r' % os.listdir(target))
    if foreign:
        c.expect(os.listdir(foreign) == [], "another user's directory was used")
    c.expect(not any(re.fullmatch(NAME % pid, n) for n in os.listdir(parent)), 'a new directory was made')
    c.report(failures)


def nothing_to_reuse(a, failures):
    """Only a planted link of the pattern: note 17/122 and a new directory."""
    c = Case('nothing')
    work, parent, cmd, env = run(a, c.name, 'option WORK\n', ['-noworkinit'])
    target = os.path.join(work, 'target')
    os.mkdir(target, 0o700)
    os.symlink(target, os.path.join(parent, 'QEL_work000300000003_planted'))
    pid, rc, c.lines = go(cmd, env, work)
    c.expect(rc == 0, 'exit status %d' % rc)
    c.line(r'^NOTE: No WORK directory could be reused; a new one is made\.$')
    c.line(r'^WORK=%s/%s$' % (re.escape(parent), NAME % pid))
    c.expect(os.listdir(target) == [], 'the link was followed: %r' % os.listdir(target))
    c.expect(os.listdir(parent) == ['QEL_work000300000003_planted'], 'left behind: %r' % os.listdir(parent))
    c.report(failures)


def refused_lock(a, failures):
    """FILELOCKS FAIL and a lock the kernel library refuses (its fault hook):
    the assignment fails and the new directory is gone again."""
    c = Case('refused')
    work, parent, cmd, env = run(a, c.name, 'option WORK\n', ['-filelocks', 'fail'],
                                 {'ZNTEST_FAIL': 'elm_lock'})
    pid, rc, c.lines = go(cmd, env, work)
    c.expect(rc == 0, 'exit status %d' % rc)
    c.line(r'^ERROR: QELXKERN: the WORK library cannot be assigned: 8000381F$')
    c.expect(os.listdir(parent) == [], 'left behind: %r' % os.listdir(parent))
    c.report(failures)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == '--probe':
        return probe(sys.argv[2])
    return qeldriver.run_checks((made_and_removed, kept_without_workterm, reuse, nothing_to_reuse, refused_lock))


if __name__ == '__main__':
    sys.exit(main())
