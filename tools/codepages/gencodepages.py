#!/usr/bin/env python3
"""Writes the single-byte code-page tables of the transcoder as C++ data.

Reads pages.txt (which table comes from which source, with its changes) and
given.txt (the tables no published standard names), asks glibc iconv, the
ICU converter data (through uconv) and Perl's Encode for each code page,
byte by byte, and writes util/nls/cptables.cpp and util/nls/cptables.h.

    gencodepages.py            write the two files
    gencodepages.py --check    derive again and compare with the files
                               (exit 1 when they differ, 77 when a source
                               is missing on this machine)
"""
import ctypes, ctypes.util, os, re, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
OUT_CPP = os.path.join(TOP, 'util', 'nls', 'cptables.cpp')
OUT_H = os.path.join(TOP, 'util', 'nls', 'cptables.h')
NOCHAR = 0xFFFD
ROWS = 208


class MissingSource(Exception):
    pass


# --- sources -----------------------------------------------------------
_libc = ctypes.CDLL(ctypes.util.find_library('c'), use_errno=True)
_libc.iconv_open.restype = ctypes.c_void_p
_libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
_libc.iconv.restype = ctypes.c_size_t
_libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
_libc.iconv_close.argtypes = [ctypes.c_void_p]
_FAIL = ctypes.c_size_t(-1).value


def iconv_page(name):
    """Each byte alone, the converter reset before and flushed after it, so
    that converters which hold back a base letter (CP1255, CP1258) give it."""
    cd = _libc.iconv_open(b'UTF-32BE', name.encode())
    if cd is None or cd == ctypes.c_void_p(-1).value:
        raise MissingSource('iconv ' + name)
    page = []
    for b in range(256):
        _libc.iconv(cd, None, None, None, None)
        ib = ctypes.create_string_buffer(bytes([b]), 1)
        ob = ctypes.create_string_buffer(64)
        ip = ctypes.c_void_p(ctypes.addressof(ib))
        op = ctypes.c_void_p(ctypes.addressof(ob))
        il, ol = ctypes.c_size_t(1), ctypes.c_size_t(64)
        r = _libc.iconv(cd, ctypes.byref(ip), ctypes.byref(il), ctypes.byref(op), ctypes.byref(ol))
        ok = r != _FAIL and il.value == 0
        if ok:
            ok = _libc.iconv(cd, None, None, ctypes.byref(op), ctypes.byref(ol)) != _FAIL
        data = ob.raw[:64 - ol.value]
        cps = [int.from_bytes(data[i:i + 4], 'big') for i in range(0, len(data), 4)]
        page.append(tuple(cps) if ok and cps else None)
    _libc.iconv_close(cd)
    return page


def icu_page(name):
    page = []
    for b in range(256):
        try:
            p = subprocess.run(['uconv', '-f', name, '-t', 'UTF-32BE', '--from-callback', 'stop'],
                               input=bytes([b]), capture_output=True)
        except FileNotFoundError:
            raise MissingSource('uconv')
        if b == 0 and p.returncode != 0 and b'' == p.stdout and b'nknown' in p.stderr:
            raise MissingSource('icu ' + name)
        d = p.stdout
        cps = tuple(int.from_bytes(d[i:i + 4], 'big') for i in range(0, len(d), 4))
        page.append(cps if p.returncode == 0 and cps else None)
    return page


def perl_page(name):
    prog = ('use Encode; my $e = find_encoding("%s") or exit 3; for my $b (0..255) {'
            ' my $u = eval { $e->decode(chr($b), Encode::FB_CROAK) };'
            ' print defined($u) && length($u) ? join(" ", map { sprintf "%%X", ord } split //, $u) : "-", "\\n" }' % name)
    try:
        p = subprocess.run(['perl', '-e', prog], capture_output=True, text=True)
    except FileNotFoundError:
        raise MissingSource('perl')
    if p.returncode != 0:
        raise MissingSource('perl ' + name)
    lines = p.stdout.split('\n')[:256]
    return [None if l == '-' else tuple(int(x, 16) for x in l.split()) for l in lines]


def read_given():
    tables, name = {}, None
    for line in open(os.path.join(HERE, 'given.txt')):
        line = line.strip()
        if not line or line.startswith('#'):
            continue
        m = re.match(r'\[(\w+)\]$', line)
        if m:
            name = m.group(1)
            tables[name] = []
        else:
            tables[name] += [int(x, 16) for x in line.split()]
    for n, t in tables.items():
        assert len(t) == 256, n
    return tables


# --- pages -------------------------------------------------------------
LATIN9 = {0xA4: 0x20AC, 0xA6: 0x0160, 0xA8: 0x0161, 0xB4: 0x017D, 0xB8: 0x017E,
          0xBC: 0x0152, 0xBD: 0x0153, 0xBE: 0x0178}


def read_pages():
    pages = []
    for line in open(os.path.join(HERE, 'pages.txt')):
        line = line.split('#', 1)[0].split()
        if not line:
            continue
        row, name, kind = int(line[0]), line[1], line[2]
        src = line[3] if len(line) > 3 else None
        pages.append({'row': row, 'name': name, 'kind': kind, 'src': src, 'changes': line[4:]})
    return pages


def apply_changes(raw, changes):
    """raw: 256 source entries (tuple of code points or None). Gives the
    forward table and the reverse rules."""
    first = 'first' in changes
    fwd = []
    for b, e in enumerate(raw):
        if e is None:
            fwd.append(None)
        elif len(e) == 1 or first:
            fwd.append(e[0])
        else:
            fwd.append(None)  # a sequence has no place in a one-unit table
    rules = {'main': None, 'reverse': None, 'noreverse': False}
    for c in changes:
        m = re.match(r'^(free:)?([0-9A-F]{2})(?:-([0-9A-F]{2}))?=(same|[0-9A-F]{4})$', c)
        if m:
            lo = int(m.group(2), 16)
            hi = int(m.group(3), 16) if m.group(3) else lo
            for b in range(lo, hi + 1):
                if m.group(1) and fwd[b] not in (None, NOCHAR):
                    continue
                fwd[b] = b if m.group(4) == 'same' else int(m.group(4), 16) + (b - lo)
        elif c == 'latin9':
            fwd = [LATIN9.get(u, u) if u is not None else None for u in fwd]
        elif c == 'first':
            pass
        elif c == 'noreverse':
            rules['noreverse'] = True
        elif c.startswith('main:'):
            lo, hi = (int(x, 16) for x in c[5:].split('-'))
            rules['main'] = (lo, hi)
        elif c.startswith('reverse:'):
            rules['reverse'] = c[8:]
        else:
            raise ValueError('unknown change ' + c)
    fwd = [NOCHAR if u is None else u for u in fwd]
    for u in fwd:
        assert 0 <= u <= 0xFFFF
    return fwd, rules


def inverse(fwd, main):
    """Unicode value -> code: the main range first, then the lowest code."""
    rev = {}
    order = list(range(256))
    if main:
        order = [b for b in order if main[0] <= b <= main[1]] + \
                [b for b in order if not main[0] <= b <= main[1]]
    for b in order:
        u = fwd[b]
        if u == NOCHAR or u in rev:
            continue
        if b == 0 and u != 0:
            continue  # code 0 stands for "no code" in a page
        rev[u] = b
    return rev


def derive():
    given = read_given()
    pages = read_pages()
    tables = {}   # name -> (forward, reverse dict or None)
    rows = {}     # row -> (forward name or None, reverse name or None)
    for p in pages:
        k, src = p['kind'], p['src']
        if k == 'none':
            rows[p['row']] = (None, None)
            continue
        if k == 'same':
            rows[p['row']] = rows[[q['row'] for q in pages if q['name'] == src][0]]
            continue
        if k == 'iconv':
            raw = iconv_page(src)
        elif k == 'icu':
            raw = icu_page(src)
        elif k == 'perl':
            raw = perl_page(src)
        elif k == 'given':
            raw = [(u,) for u in given[src]]
        else:
            raise ValueError(k)
        fwd, rules = apply_changes(raw, p['changes'])
        if rules['noreverse']:
            rev = None
        elif rules['reverse']:
            rev = {u: b for u, b in enumerate(given[rules['reverse']]) if b or u == 0}
        else:
            rev = inverse(fwd, rules['main'])
        tables[p['name']] = (fwd, rev)
        rows[p['row']] = (p['name'], p['name'] if rev is not None else None)
    return tables, rows, given


# --- output ------------------------------------------------------------
def hexrows(vals, fmt, per):
    return '\n'.join('    ' + ' '.join(fmt % v + ',' for v in vals[i:i + per]) for i in range(0, len(vals), per))


def write(tables, rows, given):
    h = ['// Code-page tables of the transcoder. Written by tools/codepages/gencodepages.py;',
         '// edit pages.txt or given.txt there and run it again.',
         '#pragma once', '#include "util.h"', '']
    c = ['// Code-page tables of the transcoder. Written by tools/codepages/gencodepages.py',
         '// from glibc iconv, the ICU converter data and Perl Encode with the changes',
         '// of its pages.txt; edit those and run it again.',
         '#include "cptables.h"', '', '#define N nullptr', '']
    for name in sorted(tables):
        fwd, rev = tables[name]
        h.append('QEL_EXTERN_C const uint16_t %sunic[256];' % name)
        c.append('extern "C" const uint16_t %sunic[256] = {\n%s\n};' % (name, hexrows(fwd, '0x%04X', 8)))
        if rev is None:
            continue
        h.append('QEL_EXTERN_C const uint8_t *const unic%s[256];' % name)
        hi = sorted({u >> 8 for u in rev})
        for pg in hi:
            vals = [rev.get((pg << 8) | lo, 0) for lo in range(256)]
            c.append('static const uint8_t unic%s_%02X[256] = {\n%s\n};' % (name, pg, hexrows(vals, '0x%02X', 16)))
        ptrs = ['unic%s_%02X' % (name, pg) if pg in hi else 'N' for pg in range(256)]
        c.append('extern "C" const uint8_t *const unic%s[256] = {\n%s\n};' % (
            name, '\n'.join('    ' + ' '.join(x + ',' for x in ptrs[i:i + 16]) for i in range(0, 256, 16))))
        c.append('')
    # The 256-byte tables.
    eol1f, eol1r = tables['eol1']
    byte_tables = {
        'identity': list(range(256)),
        'full_identity': list(range(256)),
        'ascii2ebcdic': [eol1r[u] for u in range(256)],
        'ebcdic2ascii': eol1f,
        'kta2e': given['kta2e'],
        'kte2a': given['kte2a'],
    }
    assert sorted(byte_tables['ascii2ebcdic']) == list(range(256))
    for name, vals in byte_tables.items():
        c.append('extern "C" const uint8_t %s[256] = {\n%s\n};' % (name, hexrows(vals, '0x%02X', 16)))
    fw = ['%sunic' % rows[r][0] if r in rows and rows[r][0] else 'N' for r in range(ROWS)]
    rv = ['unic%s' % rows[r][1] if r in rows and rows[r][1] else 'N' for r in range(ROWS)]
    c.append('extern "C" const uint16_t *const e2u_cei[208] = {\n%s\n};' % '\n'.join(
        '    ' + ' '.join(x + ',' for x in fw[i:i + 8]) for i in range(0, ROWS, 8)))
    c.append('extern "C" const uint8_t *const *const u2e_cei[208] = {\n%s\n};' % '\n'.join(
        '    ' + ' '.join(x + ',' for x in rv[i:i + 8]) for i in range(0, ROWS, 8)))
    return '\n'.join(h) + '\n', '\n'.join(c) + '\n'


def main():
    check = '--check' in sys.argv[1:]
    try:
        tables, rows, given = derive()
    except MissingSource as e:
        print('source missing on this machine: %s' % e)
        return 77 if check else 2
    h, c = write(tables, rows, given)
    if check:
        same = open(OUT_H).read() == h and open(OUT_CPP).read() == c
        print('code-page tables %s what the sources give' % ('match' if same else 'DIFFER from'))
        return 0 if same else 1
    open(OUT_H, 'w').write(h)
    open(OUT_CPP, 'w').write(c)
    print('%d tables written' % len(tables))
    return 0


if __name__ == '__main__':
    sys.exit(main())
