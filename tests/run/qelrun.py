#!/usr/bin/env python3
"""Whole-process test runner: runs the built qel for one case file and checks
its exit code, standard output, standard error and files. The case format is
described in README.md beside this file."""
import grp
import os
import pwd
import re
import shlex
import shutil
import signal
import subprocess
import sys
import threading

sys.dont_write_bytecode = True  # no compiled copy of qeldriver in the source folder
import qeldriver  # noqa: E402

STREAM_RE = re.compile(r'^(stdout|stderr|file\[(?P<path>[^\]]+)\])(?P<op>:|~:|!:|#\d+:|-lines:)\s?(?P<arg>.*)$')

# The one line AddressSanitizer writes to standard error when a process
# switches stacks with swapcontext; the fiber switches of the task manager are
# annotated for it, so the warning says nothing about the run. A sanitizer run
# drops exactly this line from standard error before the checks.
ASAN_SWAPCONTEXT_RE = re.compile(
    r"^==\d+==WARNING: ASan doesn't fully support makecontext/swapcontext functions "
    r"and may produce false positives in some cases!$")

# A report of either sanitizer on standard error. In a sanitizer run it fails
# the case whatever the case checks: a memory fault or undefined behaviour on
# the road a case takes is a fault even when the exit status comes out right.
SANITIZER_REPORT_RE = re.compile(r'^==\d+==ERROR: |: runtime error: ')

# The vehicles a case may run in: user contexts (the system's default) and
# threads. A case that runs in both gets option SETJMP (on, or off for threads)
# as the last argument of its command line, so it beats every source but a
# restricted options file.
VEHICLES = {'contexts': 'ON', 'threads': 'OFF'}


class CaseError(Exception):
    pass


def check_expectation(path, no, op, arg):
    """Refuses an expectation that no run could fail or that is not well formed:
    a regex that is not valid or that matches an empty line (it is found in any
    output), a line number below 1, a line count that is not a number."""
    if op in ('~:', '!:'):
        try:
            rx = re.compile(arg)
        except re.error as e:
            raise CaseError('%s:%d: bad regex %r: %s' % (path, no, arg, e))
        if rx.search(''):
            raise CaseError('%s:%d: regex %r matches an empty line, so any output has it '
                            '(an empty line is "stream: " with nothing after it)' % (path, no, arg))
    elif op.startswith('#') and int(op[1:-1]) < 1:
        raise CaseError('%s:%d: lines are numbered from 1' % (path, no))
    elif op == '-lines:' and not arg.strip().isdigit():
        raise CaseError('%s:%d: a line count is a number' % (path, no))


def parse_signal(path, no, val):
    """`signal: SIG SECONDS`: the signal (a name such as TERM or SIGINT, or a
    number) sent to qel from outside, SECONDS after it started."""
    parts = val.split()
    if len(parts) != 2:
        raise CaseError('%s:%d: signal needs SIG SECONDS' % (path, no))
    name, when = parts
    try:
        num = int(name)
    except ValueError:
        num = getattr(signal, name if name.startswith('SIG') else 'SIG' + name, None)
        if not isinstance(num, int):
            raise CaseError('%s:%d: unknown signal %r' % (path, no, name))
    try:
        secs = float(when)
    except ValueError:
        raise CaseError('%s:%d: signal needs a time in seconds' % (path, no))
    return (int(num), secs)


def run_with_signals(argv, exe, cwd, env, stdin, timeout, signals):
    """Runs qel as subprocess.run does, sending each (signal, seconds) of the
    case from outside while it runs. Returns (status, stdout, stderr)."""
    p = subprocess.Popen(argv, executable=exe, cwd=cwd, env=env, stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    def send(num):
        if p.poll() is None:
            try:
                os.kill(p.pid, num)
            except ProcessLookupError:
                pass
    timers = [threading.Timer(secs, send, (num,)) for num, secs in signals]
    for t in timers:
        t.start()
    try:
        out, err = p.communicate(input=stdin, timeout=timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        p.communicate()
        raise
    finally:
        for t in timers:
            t.cancel()
    return p.returncode, out, err


def parse(path, subst):
    case = {'run': [], 'env': {}, 'unset': [], 'prep': [], 'stdin': [], 'stdin_file': None, 'exit': None,
            'exit_any': False, 'timeout': 30.0, 'patch': [], 'checks': [], 'vehicles': 'contexts',
            'argv0': None, 'pty': None, 'script': [], 'signals': []}
    with open(path, encoding='utf-8') as f:
        for no, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            if not line.strip() or line.lstrip().startswith('#'):
                continue
            line = subst(line)
            m = STREAM_RE.match(line)
            if m:
                stream = m.group(1)
                if m.group('path'):
                    stream = 'file:' + m.group('path')
                check_expectation(path, no, m.group('op'), m.group('arg'))
                case['checks'].append((no, stream, m.group('op'), m.group('arg')))
                continue
            key, sep, val = line.partition(':')
            if not sep:
                raise CaseError('%s:%d: no "key:" in line' % (path, no))
            key = key.strip()
            val = val[1:] if val.startswith(' ') else val
            if key == 'run':
                case['run'] += shlex.split(val)
            elif key == 'env':
                name, eq, value = val.partition('=')
                if not eq:
                    raise CaseError('%s:%d: env needs NAME=VALUE' % (path, no))
                case['env'][name] = value
            elif key == 'unset':
                case['unset'].append(val.strip())
            elif key == 'patch':
                case['patch'].append(val)
            elif key in ('mkdir', 'mkfifo', 'copy', 'chmod'):
                case['prep'].append((key, val))
            elif key == 'write':
                fpath, sep2, text = val.partition(': ')
                if not sep2 and val.endswith(':'):
                    fpath, text = val[:-1], None
                elif not sep2:
                    raise CaseError('%s:%d: write needs PATH: TEXT' % (path, no))
                case['prep'].append(('write', (fpath, text)))
            elif key == 'stdin':
                case['stdin'].append(val)
            elif key == 'stdin-file':
                case['stdin_file'] = val
            elif key == 'exit':
                if case['exit'] is not None or case['exit_any']:
                    raise CaseError('%s:%d: a second exit line' % (path, no))
                if val.strip() == 'any':
                    case['exit_any'] = True
                else:
                    try:
                        case['exit'] = int(val, 0)
                    except ValueError:
                        raise CaseError('%s:%d: exit needs a number or "any"' % (path, no))
            elif key == 'vehicles':
                if val.strip() not in ('contexts', 'both'):
                    raise CaseError('%s:%d: vehicles is "contexts" or "both"' % (path, no))
                case['vehicles'] = val.strip()
            elif key == 'lock':
                # Read by the build: cases naming one lock never run at once.
                if not re.match(r'^[A-Za-z0-9_.-]+$', val.strip()):
                    raise CaseError('%s:%d: lock needs a name' % (path, no))
            elif key == 'argv0':
                case['argv0'] = val
            elif key == 'timeout':
                case['timeout'] = float(val)
            elif key == 'pty':
                if val.strip() not in ('all', 'output'):
                    raise CaseError('%s:%d: pty is "all" or "output"' % (path, no))
                case['pty'] = val.strip()
            elif key in ('expect', 'send', 'echo', 'raw'):
                if key == 'echo' and val.strip() not in ('on', 'off'):
                    raise CaseError('%s:%d: echo is "on" or "off"' % (path, no))
                case['script'].append((no, key, val))
            elif key == 'signal':
                case['signals'].append(parse_signal(path, no, val))
            else:
                raise CaseError('%s:%d: unknown key %r' % (path, no, key))
    if case['script'] and not case['pty']:
        raise CaseError('%s: expect, send, echo and raw need a "pty:" line' % path)
    if case['pty'] == 'all' and case['stdin']:
        raise CaseError('%s: with "pty: all" standard input is the terminal (use send)' % path)
    if case['stdin_file'] is not None and (case['stdin'] or case['pty'] or case['signals']):
        raise CaseError('%s: "stdin-file:" goes with no stdin, pty or signal line' % path)
    if case['exit'] is None and not case['exit_any']:
        raise CaseError('%s: no exit line (a case that expects no exit status says "exit: any")' % path)
    return case


def patch_field(image, text):
    """Overwrites the patchable installation field whose entry name is the text's
    part before "=" with the text and a terminating zero, in place."""
    name = text.split('=', 1)[0] + '='
    data = bytearray(open(image, 'rb').read())
    at = data.find(name.encode())
    if at < 0:
        raise CaseError('no field %r in %s' % (name, image))
    room = data.find(b'\0', at)
    new = text.encode() + b'\0'
    if len(new) > 1044:
        raise CaseError('patched field longer than its 1,044 bytes')
    data[at:at + len(new)] = new
    with open(image, 'wb') as f:
        f.write(data)
    del room


def check(case, outputs, work):
    failures = []
    ordered_pos = {}
    for no, stream, op, arg in case['checks']:
        if stream.startswith('file:'):
            fpath = os.path.join(work, stream[5:])
            if not os.path.exists(fpath):
                failures.append('line %d: file %s does not exist' % (no, stream[5:]))
                continue
            with open(fpath, encoding='utf-8', errors='replace') as f:
                text = f.read()
        else:
            text = outputs[stream]
        lines = text.split('\n')
        if lines and lines[-1] == '':
            lines.pop()
        where = '%s (case line %d)' % (stream, no)
        if op in (':', '~:'):
            start = ordered_pos.get(stream, 0)
            hit = None
            for i in range(start, len(lines)):
                if (op == ':' and lines[i] == arg) or (op == '~:' and re.search(arg, lines[i])):
                    hit = i
                    break
            if hit is None:
                failures.append('%s: no line %s %r after line %d' %
                                (where, 'equal to' if op == ':' else 'matching', arg, start))
            else:
                ordered_pos[stream] = hit + 1
        elif op == '!:':
            bad = [l for l in lines if re.search(arg, l)]
            if bad:
                failures.append('%s: line %r matches %r' % (where, bad[0], arg))
        elif op.startswith('#'):
            n = int(op[1:-1])
            got = lines[n - 1] if 0 < n <= len(lines) else None
            if got != arg:
                failures.append('%s: line %d is %r, expected %r' % (where, n, got, arg))
        elif op == '-lines:':
            if len(lines) != int(arg):
                failures.append('%s: %d lines, expected %s' % (where, len(lines), arg))
    return failures


def run_pty(argv, exe, work, env, case, stdin):
    """Runs qel on a pseudo-terminal that is its controlling terminal: its
    standard output and error ("pty: all": its standard input too; "pty:
    output": standard input is the case's stdin lines through a pipe). The
    case's script runs against the terminal: "expect: TEXT" waits for TEXT in
    the output after the last match, "send: TEXT" types TEXT and a line feed (escapes as for raw, \\x04 the
    end-of-input character),
    "echo: on|off" checks the terminal's ECHO flag (given up to 2 seconds to
    come, since a program switches it just after writing its question), "raw:
    TEXT" checks that the output so far (the terminal's CR before each LF
    taken out) holds TEXT exactly (\\n, \\r,
    \\a and \\\\ as escapes). Returns (status, output, failures); the output
    has its CR LF pairs turned into LF, and None as status when qel did not
    end in time."""
    import fcntl
    import pty
    import select
    import termios
    import time
    master, slave = pty.openpty()
    rfd = wfd = None
    if case['pty'] == 'output':
        rfd, wfd = os.pipe()

    def child_setup():
        os.setsid()
        fcntl.ioctl(1, termios.TIOCSCTTY, 0)

    out = bytearray()
    failures = []
    deadline = time.monotonic() + case['timeout']

    def drain(wait):
        r, _, _ = select.select([master], [], [], wait)
        if not r:
            return False
        try:
            data = os.read(master, 4096)
        except OSError:
            return False
        out.extend(data)
        return bool(data)

    p = subprocess.Popen(argv, executable=exe, cwd=work, env=env, stdin=rfd if rfd is not None else slave,
                         stdout=slave, stderr=slave, preexec_fn=child_setup)
    if rfd is not None:
        os.close(rfd)
        os.write(wfd, stdin.encode())
        os.close(wfd)
    mark = 0
    for no, key, val in case['script']:
        if key == 'expect':
            want = val.encode()
            seen = True
            while True:
                at = bytes(out).find(want, mark)
                if at >= 0:
                    mark = at + len(want)
                    break
                if time.monotonic() > deadline or (p.poll() is not None and not drain(0.05)):
                    failures.append('line %d: never saw %r' % (no, val))
                    seen = False
                    break
                drain(0.05)
            if not seen:
                break
        elif key == 'send':
            os.write(master, val.encode().decode('unicode_escape').encode('latin-1') + b'\n')
        elif key == 'echo':
            # The program may switch the flag just after its text appears:
            # the state is given a moment to come.
            want_on = val.strip() == 'on'
            until = min(deadline, time.monotonic() + 2.0)
            while True:
                on = bool(termios.tcgetattr(slave)[3] & termios.ECHO)
                if on == want_on or time.monotonic() > until:
                    break
                drain(0.02)
            if on != want_on:
                failures.append('line %d: terminal echo is %s' % (no, 'on' if on else 'off'))
        elif key == 'raw':
            want = val.encode().decode('unicode_escape').encode('latin-1')
            if want not in bytes(out).replace(b'\r\n', b'\n'):
                failures.append('line %d: output does not hold %r' % (no, want))
    status = None
    while time.monotonic() < deadline:
        if p.poll() is not None:
            while drain(0.05):
                pass
            status = p.returncode
            break
        drain(0.05)
    if status is None:
        p.kill()
        p.wait()
    os.close(slave)
    os.close(master)
    return status, bytes(out).decode('utf-8', 'replace').replace('\r\n', '\n'), failures
def message_library(case, env, build):
    """Points option MSG at the build's message library, which the build's
    installation root's qelv9.cfg names, without changing what the case
    configures: a command line with -CONFIG files reads no other, so it gets
    the root's file first (its own files and arguments then win); a case that
    writes QELV9_OPTIONS itself (whose length it may be testing) gets the
    file's options first on its command line; any other case gets them in
    QELV9_OPTIONS, so that every configuration file the case relies on is
    still read. A build without the root (the runner's own test) changes
    nothing."""
    cfg = os.path.join(build, 'install', 'qelv9.cfg')
    if not os.path.isfile(cfg):
        return
    with open(cfg, encoding='utf-8') as f:
        options = f.read().strip()
    if any(x.upper() == '-CONFIG' for x in case['run']):
        case['run'][:0] = ['-CONFIG', cfg]
    elif 'QELV9_OPTIONS' in env:
        case['run'][:0] = shlex.split(options)
    else:
        env['QELV9_OPTIONS'] = options


def work_parent(case, env, parent):
    """Gives the case a WORK parent of its own (option WORK), so that the WORK
    library each run makes lies beside the case's work directory, not in
    /tmp: on the command line when the case has -CONFIG files or writes
    QELV9_OPTIONS itself, else in QELV9_OPTIONS. A case that sets -WORK on
    its command line keeps its own."""
    if any(x.upper() == '-WORK' for x in case['run']):
        return
    if 'QELV9_OPTIONS' in case['env'] or any(x.upper() == '-CONFIG' for x in case['run']):
        case['run'][:0] = ['-WORK', parent]
    else:
        env['QELV9_OPTIONS'] = (env.get('QELV9_OPTIONS', '') + ' -WORK ' + shlex.quote(parent)).strip()


def main():
    import argparse
    ap = argparse.ArgumentParser()
    ap.add_argument('--qel', required=True)
    ap.add_argument('--zn', required=True)
    ap.add_argument('--build', required=True)
    ap.add_argument('--images', required=True)
    ap.add_argument('--src', required=True)
    ap.add_argument('--fixtures', required=True)
    ap.add_argument('--work', required=True)
    ap.add_argument('--vehicle', choices=sorted(VEHICLES), default='contexts')
    ap.add_argument('--sanitized', action='store_true',
                    help='the executable is a sanitizer build: drop its swapcontext warning, fail on its reports')
    ap.add_argument('case')
    a = ap.parse_args()

    work = os.path.abspath(a.work)
    if os.path.isdir(work):
        shutil.rmtree(work)
    os.makedirs(work)
    qelwork = work + '.qelwork'
    if os.path.isdir(qelwork):
        shutil.rmtree(qelwork)
    os.makedirs(qelwork)
    values = {'@ZN@': a.zn, '@BUILD@': a.build, '@IMAGES@': a.images, '@SRC@': a.src,
              '@FIXTURES@': a.fixtures, '@WORK@': work, '@QELWORK@': qelwork, '@QEL@': a.qel,
              '@SETJMP@': VEHICLES[a.vehicle], '@USER@': pwd.getpwuid(os.geteuid()).pw_name,
              '@GROUP@': grp.getgrgid(os.getegid()).gr_name}

    def subst(s):
        for k, v in values.items():
            s = s.replace(k, v)
        return s

    try:
        case = parse(a.case, subst)
        if case['vehicles'] == 'both':
            case['run'].append('-SETJMP' if a.vehicle == 'contexts' else '-NOSETJMP')
        elif a.vehicle != 'contexts':
            raise CaseError('%s: runs in user contexts only (no "vehicles: both")' % a.case)
        for kind, val in case['prep']:
            if kind == 'mkdir':
                os.makedirs(os.path.join(work, val), exist_ok=True)
            elif kind == 'mkfifo':
                os.mkfifo(os.path.join(work, val), 0o600)
            elif kind == 'copy':
                src, dst = shlex.split(val)
                dst = os.path.join(work, dst)
                os.makedirs(os.path.dirname(dst) or work, exist_ok=True)
                shutil.copy(os.path.join(work, src), dst)
            elif kind == 'chmod':
                mode, target = shlex.split(val)
                os.chmod(os.path.join(work, target), int(mode, 8))
            elif kind == 'write':
                fpath, text = val
                fpath = os.path.join(work, fpath)
                os.makedirs(os.path.dirname(fpath), exist_ok=True)
                with open(fpath, 'a', encoding='utf-8') as f:
                    if text is not None:
                        f.write(text + '\n')
        exe = a.qel
        if case['patch']:
            exe = os.path.join(work, 'qel')
            shutil.copy(a.qel, exe)
            for text in case['patch']:
                patch_field(exe, text)
    except (CaseError, OSError, ValueError) as e:
        print('case error: %s' % e)
        return 2

    env = qeldriver.qel_env(work, a.zn, sanitizer_defaults=a.sanitized)
    env.update(case['env'])
    for k in case['unset']:
        env.pop(k, None)
    message_library(case, env, a.build)
    work_parent(case, env, qelwork)

    stdin = ''.join(l + '\n' for l in case['stdin'])
    if case['pty']:
        argv0 = case['argv0'] if case['argv0'] is not None else exe
        status, output, failures = run_pty([argv0] + case['run'], exe, work, env, case, stdin)
        if status is None:
            print('FAIL: qel did not end within %g seconds' % case['timeout'])
            for f in failures:
                print('  ' + f)
            print('--- terminal:\n' + output)
            return 1
        if not case['exit_any'] and status != case['exit']:
            failures.append('exit status %d, expected %d' % (status, case['exit']))
        failures += check(case, {'stdout': output, 'stderr': ''}, work)
        if failures:
            print('FAIL: %s' % a.case)
            for f in failures:
                print('  ' + f)
            print('--- exit status: %d' % status)
            print('--- terminal:\n' + output)
            return 1
        return 0
    try:
        argv0 = case['argv0'] if case['argv0'] is not None else exe
        if case['signals']:
            p = subprocess.CompletedProcess([argv0] + case['run'], *run_with_signals(
                [argv0] + case['run'], exe, work, env, stdin.encode(), case['timeout'], case['signals']))
        elif case['stdin_file'] is not None:
            with open(os.path.join(work, case['stdin_file']), 'rb') as f:
                p = subprocess.run([argv0] + case['run'], executable=exe, cwd=work, env=env, stdin=f,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=case['timeout'])
        else:
            p = subprocess.run([argv0] + case['run'], executable=exe, cwd=work, env=env, input=stdin.encode(),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=case['timeout'])
    except subprocess.TimeoutExpired:
        print('FAIL: qel did not end within %g seconds' % case['timeout'])
        return 1
    outputs = {'stdout': p.stdout.decode('utf-8', 'replace'), 'stderr': p.stderr.decode('utf-8', 'replace')}
    if a.sanitized:
        outputs['stderr'] = ''.join(l for l in outputs['stderr'].splitlines(True)
                                    if not ASAN_SWAPCONTEXT_RE.match(l.rstrip('\n')))
    failures = []
    if a.sanitized:
        failures += ['sanitizer report on stderr: %s' % l for l in outputs['stderr'].splitlines()
                     if SANITIZER_REPORT_RE.search(l)][:1]
    if not case['exit_any'] and p.returncode != case['exit']:
        failures.append('exit status %d, expected %d' % (p.returncode, case['exit']))
    failures += check(case, outputs, work)
    if failures:
        print('FAIL: %s' % a.case)
        print('command: %s' % ' '.join(shlex.quote(x) for x in [exe] + case['run']))
        if case['argv0'] is not None:
            print('argument 0: %s' % case['argv0'])
        for f in failures:
            print('  ' + f)
        print('--- exit status: %d' % p.returncode)
        print('--- stdout:\n' + outputs['stdout'])
        print('--- stderr:\n' + outputs['stderr'])
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
