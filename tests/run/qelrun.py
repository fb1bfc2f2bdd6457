#!/usr/bin/env python3
"""Whole-process test runner: runs the built qel for one case file and checks
its exit code, standard output, standard error and files. The case format is
described in README.md beside this file."""
import os
import re
import shlex
import shutil
import subprocess
import sys

STREAM_RE = re.compile(r'^(stdout|stderr|file\[(?P<path>[^\]]+)\])(?P<op>:|~:|!:|#\d+:|-lines:)\s?(?P<arg>.*)$')


class CaseError(Exception):
    pass


def parse(path, subst):
    case = {'run': [], 'env': {}, 'unset': [], 'prep': [], 'stdin': [], 'exit': None,
            'timeout': 30.0, 'patch': [], 'checks': []}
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
            elif key in ('mkdir', 'copy', 'chmod'):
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
            elif key == 'exit':
                case['exit'] = int(val, 0)
            elif key == 'timeout':
                case['timeout'] = float(val)
            else:
                raise CaseError('%s:%d: unknown key %r' % (path, no, key))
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
    ap.add_argument('case')
    a = ap.parse_args()

    work = os.path.abspath(a.work)
    if os.path.isdir(work):
        shutil.rmtree(work)
    os.makedirs(work)
    values = {'@ZN@': a.zn, '@BUILD@': a.build, '@IMAGES@': a.images, '@SRC@': a.src,
              '@FIXTURES@': a.fixtures, '@WORK@': work, '@QEL@': a.qel}

    def subst(s):
        for k, v in values.items():
            s = s.replace(k, v)
        return s

    try:
        case = parse(a.case, subst)
        for kind, val in case['prep']:
            if kind == 'mkdir':
                os.makedirs(os.path.join(work, val), exist_ok=True)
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

    env = {'PATH': os.environ.get('PATH', '/usr/bin:/bin'), 'HOME': work, 'LANG': 'C', 'LC_ALL': 'C',
           'ZNPATH': a.zn}
    for k in ('ASAN_OPTIONS', 'UBSAN_OPTIONS', 'LSAN_OPTIONS'):
        if k in os.environ:
            env[k] = os.environ[k]
    env.update(case['env'])
    for k in case['unset']:
        env.pop(k, None)

    stdin = ''.join(l + '\n' for l in case['stdin'])
    try:
        p = subprocess.run([exe] + case['run'], cwd=work, env=env, input=stdin.encode(),
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=case['timeout'])
    except subprocess.TimeoutExpired:
        print('FAIL: qel did not end within %g seconds' % case['timeout'])
        return 1
    outputs = {'stdout': p.stdout.decode('utf-8', 'replace'), 'stderr': p.stderr.decode('utf-8', 'replace')}
    failures = []
    if case['exit'] is not None and p.returncode != case['exit']:
        failures.append('exit status %d, expected %d' % (p.returncode, case['exit']))
    failures += check(case, outputs, work)
    if failures:
        print('FAIL: %s' % a.case)
        print('command: %s' % ' '.join(shlex.quote(x) for x in [exe] + case['run']))
        for f in failures:
            print('  ' + f)
        print('--- exit status: %d' % p.returncode)
        print('--- stdout:\n' + outputs['stdout'])
        print('--- stderr:\n' + outputs['stderr'])
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
