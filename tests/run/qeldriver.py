"""What the whole-process drivers beside the case runner share: the
environment qel runs in (the runner's too), their command lines, the check
that lines come in a given order, the failure reports, the main of a driver
of several checks, and the run of qel under an unprivileged user id. A
driver in a folder below this one puts this folder on its module path
first."""
import argparse
import os
import shutil
import subprocess
import tempfile

# The sanitizer settings of the test command (tools/setup.sh), used when the
# environment gives none, so that a plain ctest run of the sanitizer build
# judges a run as the test command does. Leaks are not checked: the process
# keeps its kernel objects to its end.
SANITIZER_DEFAULTS = {'ASAN_OPTIONS': 'detect_leaks=0:abort_on_error=0',
                      'UBSAN_OPTIONS': 'print_stacktrace=1:halt_on_error=1'}
SANITIZER_VARS = ('ASAN_OPTIONS', 'UBSAN_OPTIONS', 'LSAN_OPTIONS')

# The exit status that tells CTest a test was skipped (SKIP_RETURN_CODE).
SKIP = 77

# The options of a driver's command line that say more than their names.
OPTION_HELP = {'--msg': "the build's message library"}

# The user and group an unprivileged run drops to.
UNPRIV_ID = 65534


def qel_env(home, zn, sanitizer_defaults=True):
    """qel's environment: PATH, HOME, LANG=LC_ALL=C, ZNPATH and the
    sanitizer variables this process has; one it lacks takes its default
    from SANITIZER_DEFAULTS when sanitizer_defaults is set."""
    env = {'PATH': os.environ.get('PATH', '/usr/bin:/bin'), 'HOME': home, 'LANG': 'C', 'LC_ALL': 'C',
           'ZNPATH': zn}
    for k in SANITIZER_VARS:
        if k in os.environ:
            env[k] = os.environ[k]
        elif sanitizer_defaults and k in SANITIZER_DEFAULTS:
            env[k] = SANITIZER_DEFAULTS[k]
    return env


def lines_in_order(lines, expect):
    """The failures of finding every line of expect, exactly, in lines and in
    that order (other lines may come between): the first one missing."""
    at = 0
    for want in expect:
        while at < len(lines) and lines[at] != want:
            at += 1
        if at == len(lines):
            return ['no line %r in order' % want]
        at += 1
    return []


def report(title, failures, out, err):
    """Prints the failures of a run with its standard output and error;
    returns 1 when there are any (the driver's exit status), else 0."""
    if not failures:
        return 0
    print('FAIL: ' + title)
    for f in failures:
        print('  ' + f)
    print('--- stdout:\n' + out)
    print('--- stderr:\n' + err)
    return 1


def arg_parser(*names, vehicle=False):
    """A driver's command line: the required options names (such as --qel,
    --zn, --images, --msg, --cfg, --work), and --vehicle (qel's last
    argument, default -SETJMP) when vehicle is set."""
    ap = argparse.ArgumentParser()
    for o in names:
        ap.add_argument(o, required=True, help=OPTION_HELP.get(o))
    if vehicle:
        ap.add_argument('--vehicle', default='-SETJMP')
    return ap


def finish(failures):
    """Prints each failure on a FAIL line; the driver's exit status."""
    for f in failures:
        print('FAIL: ' + f)
    return 1 if failures else 0


def run_checks(checks):
    """The whole of a driver of several checks, each check(a, failures): the
    command line --qel --zn --images --cfg --work, the work folder made, and
    the failures of them all."""
    a = arg_parser('--qel', '--zn', '--images', '--cfg', '--work').parse_args()
    os.makedirs(a.work, exist_ok=True)
    failures = []
    for check in checks:
        check(a, failures)
    return finish(failures)


def unpriv_args():
    """The command line of a driver that runs qel under an unprivileged id."""
    return arg_parser('--qel', '--zn', '--images', '--msg', vehicle=True).parse_args()


def unpriv_skip():
    """Why an unprivileged run cannot be made here (None when it can): it
    needs root and setpriv to drop to the unprivileged id."""
    if os.geteuid() != 0 or not shutil.which('setpriv'):
        return 'needs root and setpriv to drop to an unprivileged id'
    return None


def run_unprivileged(a, work, prog):
    """Runs qel on prog as user and group UNPRIV_ID in work (also its HOME);
    returns the finished process and its standard output as text."""
    cmd = ['setpriv', '--reuid=%d' % UNPRIV_ID, '--regid=%d' % UNPRIV_ID, '--clear-groups', a.qel,
           '-path', a.images, '-msg', a.msg, prog, a.vehicle]
    p = subprocess.run(cmd, cwd=work, env=qel_env(work, a.zn), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=30)
    return p, p.stdout.decode('utf-8', 'replace')


def unpriv_main(title, prefix, test):
    """The whole of a driver that runs qel under an unprivileged id: its
    command line, the skip where such a run cannot be made, and a fresh
    folder (mode 755) named from prefix in the system's temporary folder,
    removed at the end, for test(a, work). test makes its files, runs qel
    (run_unprivileged) and returns the process, its standard output and the
    failures it found; a run that does not end with status 0 fails too."""
    a = unpriv_args()
    why = unpriv_skip()
    if why:
        print('SKIP: ' + why)
        return SKIP
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        os.chmod(work, 0o755)
        p, out, failures = test(a, work)
        if p.returncode != 0:
            failures.append('exit status %d, expected 0' % p.returncode)
        return report(title, failures, out, p.stderr.decode('utf-8', 'replace'))
    finally:
        shutil.rmtree(work, ignore_errors=True)
