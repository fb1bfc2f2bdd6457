#!/usr/bin/env python3
"""A member rewritten while the writing qel is killed (SIGKILL) at random
points, a bounded number of times: after every kill the library holds one
whole member, the old one or (when the kill came after the move of the last
close) the new one, never a mix or a cut one; a run that ends by itself
leaves its new member whole; an output file (".lck") left by a killed
writer never stops the next one. A second run reading back what the first
wrote is the check of every round.

Each round starts the writer, kills it after a random delay within the time
a whole write takes (measured first, so that kills fall before, during and
after the last close), then reads the member back with both seeds."""
import os
import random
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no compiled copy of qeldriver in the source folder
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qeldriver  # noqa: E402

PAGES = 2000     # 4 KiB pages: writes long enough to be killed in
PAGESIZE = 4096


def lib_line(work):
    return 'libname CRASH %s' % os.path.join(work, 'lib')


def env_of(a, work):
    # The sanitizer variables only as this process has them: no defaults.
    return qeldriver.qel_env(work, a.zn, sanitizer_defaults=False)


def program(work, name, lines):
    path = os.path.join(work, name)
    with open(path, 'w') as f:
        f.write('\n'.join([lib_line(work)] + lines) + '\n')
    return path


def start(a, work, prog):
    # WORK inside the work directory: a killed run leaves its WORK library
    # there, not in the system's temporary directory.
    wk = os.path.join(work, 'wk')
    os.makedirs(wk, exist_ok=True)
    return subprocess.Popen([a.qel, '-config', a.cfg, '-path', a.images, '-work', wk, prog, a.vehicle], cwd=work,
                            env=env_of(a, work), stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def run(a, work, prog):
    p = start(a, work, prog)
    out, _ = p.communicate(timeout=60)
    return p.returncode, out.decode('utf-8', 'replace').splitlines()


def writer(work, seed):
    return program(work, 'write.qel', ['member write CRASH m %d %d %d' % (PAGES, seed, PAGESIZE)])


def whole(a, work, seeds):
    """The seeds whose pattern the member holds whole (every page, and the
    page count), from one reading run."""
    prog = program(work, 'check.qel', ['member check CRASH m %d %d' % (PAGES, s) for s in seeds])
    rc, lines = run(a, work, prog)
    found = []
    for s, l in zip(seeds, [l for l in lines if l.startswith('member check m:')]):
        if l == 'member check m: 00000000 pages %d bad 0' % PAGES:
            found.append(s)
    return rc, found, lines


def main():
    ap = qeldriver.arg_parser('--qel', '--zn', '--images', '--cfg', '--work', vehicle=True)
    ap.add_argument('--kills', type=int, default=20)
    ap.add_argument('--budget', type=float, default=50.0, help='seconds for the kill rounds')
    ap.add_argument('--seed', type=int, default=None)
    a = ap.parse_args()
    for o in ('qel', 'zn', 'images', 'cfg'):
        setattr(a, o, os.path.abspath(getattr(a, o)))
    work = os.path.abspath(a.work)
    os.makedirs(os.path.join(work, 'lib'), exist_ok=True)
    seed = a.seed if a.seed is not None else random.randrange(1 << 30)
    rnd = random.Random(seed)
    print('member crash: random seed %d, %d kills, %d pages of %d bytes' % (seed, a.kills, PAGES, PAGESIZE))
    failures = []

    # The start-up alone, then the first generation, written by one run and
    # read back by another: kills fall between the end of the start-up and a
    # little after a whole write.
    t0 = time.monotonic()
    run(a, work, program(work, 'null.qel', []))
    startup = time.monotonic() - t0
    t0 = time.monotonic()
    rc, lines = run(a, work, writer(work, 1))
    full = time.monotonic() - t0
    if rc != 0 or 'member write m: 00000000 pages %d' % PAGES not in lines:
        print('FAIL: the first writer: exit %d\n%s' % (rc, '\n'.join(lines)))
        return 1
    rc, found, lines = whole(a, work, [1])
    if found != [1]:
        print('FAIL: the member written by the first run does not read back whole\n%s' % '\n'.join(lines))
        return 1

    current, nextseed, kills, completed, stales, moved = 1, 2, 0, 0, 0, 0
    began = time.monotonic()
    while kills < a.kills and time.monotonic() - began < a.budget:
        s = nextseed
        nextseed += 1
        p = start(a, work, writer(work, s))
        delay = rnd.uniform(startup * 0.8, full * 1.1)
        try:
            out, _ = p.communicate(timeout=delay)
            ended = True
        except subprocess.TimeoutExpired:
            p.send_signal(signal.SIGKILL)
            out, _ = p.communicate()
            ended = False
        text = out.decode('utf-8', 'replace').splitlines()
        rc, found, lines = whole(a, work, [current, s])
        if ended:
            completed += 1
            if p.returncode != 0 or found != [s]:
                failures.append('round %d (seed %d) ended by itself (exit %d) but the member holds %s' %
                                (kills + completed, s, p.returncode, found or 'no whole member'))
                sys.stderr.write('\n'.join(text + lines) + '\n')
        else:
            kills += 1
            stales += os.path.exists(os.path.join(work, 'lib', 'm.qel7bdat.lck'))
            moved += found == [s]
            if len(found) != 1:
                failures.append('kill %d after %.3f s: the member holds %s' %
                                (kills, delay, found or 'no whole member'))
                sys.stderr.write('\n'.join(lines) + '\n')
        if len(found) == 1:
            current = found[0]

    # A stale output file of a killed writer, if one is left, never stops
    # the next writer, and that writer's member is whole.
    stale = os.path.exists(os.path.join(work, 'lib', 'm.qel7bdat.lck'))
    s = nextseed
    rc, lines = run(a, work, writer(work, s))
    if rc != 0 or 'member write m: 00000000 pages %d' % PAGES not in lines:
        failures.append('the writer after the kills (stale output file: %s) failed: %s' % (stale, lines))
    rc, found, lines = whole(a, work, [s])
    if found != [s]:
        failures.append('the last writer\'s member is not whole: %s' % lines)
    print('member crash: %d kills (%d left an output file, %d came after the move), %d rounds ended by '
          'themselves; start-up %.3f s, whole write %.3f s' % (kills, stales, moved, completed, startup, full))
    if kills < min(a.kills, 5):
        failures.append('only %d kills in the time allowed' % kills)
    return qeldriver.finish(failures)


if __name__ == '__main__':
    sys.exit(main())
