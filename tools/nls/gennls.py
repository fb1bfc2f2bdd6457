#!/usr/bin/env python3
"""Writes the encoding, locale and group tables as C++ data.

Reads encodings.txt (the rows with their ICU converter and fixed texts),
locales.txt (the locale records with their group and glibc source),
groups.txt (the language-group table), asks ICU's alias standards (through
uconv) for each row's IANA, Java, IBM CCSID and Windows names, glibc's
locale sources (/usr/share/i18n/locales, package locales) for the language,
date order, paper size and unit of each locale, and the code-page tables
(tools/codepages) for the euro sign of each slot, and writes
util/nls/wztx_tables.cpp.

    gennls.py            write the file
    gennls.py --check    derive again and compare (1 when it differs, 77
                         when a source is missing on this machine)
"""
import os, re, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(TOP, 'tools', 'codepages'))
import gencodepages  # noqa: E402

OUT = os.path.join(TOP, 'util', 'nls', 'wztx_tables.cpp')
LOCALES = '/usr/share/i18n/locales'
WIDTH = {'shortname': 8, 'longname': 16, 'label': 36, 'kernelname': 20, 'desc': 44,
         'iana': 32, 'mime': 32, 'java': 32, 'ccsid': 8, 'wincp': 8}
FIELDS = list(WIDTH)


class MissingSource(Exception):
    pass


def data_lines(name):
    for line in open(os.path.join(HERE, name), encoding='utf-8'):
        line = line.rstrip('\n')
        if line.strip() and not line.startswith('#'):
            yield line


# --- ICU alias standards -------------------------------------------------
_icu_cache = {}


def icu_aliases(name):
    """{standard: [aliases...], standard + '*': preferred alias}."""
    if name in _icu_cache:
        return _icu_cache[name]
    try:
        p = subprocess.run(['uconv', '--canon', '--list-code', name], capture_output=True, text=True)
    except FileNotFoundError:
        raise MissingSource('uconv')
    lines = p.stdout.split('\n')[1:]
    if p.returncode != 0 or not any(l.strip() for l in lines):
        raise MissingSource('ICU converter ' + name)
    std = {}
    for l in lines:
        m = re.match(r'^\s*(\S+)(?:\s*\{([^}]*)\})?', l)
        if not m:
            continue
        alias, tags = m.group(1), (m.group(2) or '').split()
        std.setdefault('', []).append(alias)
        for t in tags:
            base = t.rstrip('*')
            std.setdefault(base, []).append(alias)
            if t.endswith('*'):
                std[base + '*'] = alias
    _icu_cache[name] = std
    return std


GROUP_LABEL = {1: 'Western', 3: 'User', 5: 'ASCII', 9: 'Greek', 10: 'Cyrillic', 14: 'Japanese Katakana',
               28: 'Japanese', 29: 'Korean', 31: 'Traditional Chinese', 32: 'Simplified Chinese',
               33: 'Turkish', 34: 'Hebrew', 35: 'Arabic', 36: 'Baltic', 37: 'Thai', 38: 'Central Europe',
               39: 'Vietnamese', 41: 'Estonian', 42: 'Unicode'}
for g in (6, 16, 18, 20, 21, 22, 23, 25, 43):
    GROUP_LABEL[g] = 'Western'
ISO_PART = {'lat1': 1, 'lat2': 2, 'lat3': 3, 'lat4': 4, 'cyrl': 5, 'arab': 6, 'grek': 7, 'hebr': 8,
            'lat5': 9, 'lat6': 10, 'thai': 11, 'lat9': 15}
# Windows code-page numbers of the pages whose ICU aliases carry none.
WIN_FALLBACK = {'lat1': '28591', 'lat2': '28592', 'lat3': '28593', 'lat4': '28594', 'cyrl': '28595',
                'arab': '28596', 'grek': '28597', 'hebr': '28598', 'lat5': '28599', 'lat9': '28605',
                'thai': '874', 'aara': '10004', 'aheb': '10005', 'agrk': '10006', 'atha': '10021',
                'atur': '10081', 'aukr': '10017', 'aice': '10079', 'jmac': '10001', 'ymac': '10002',
                'kmac': '10003', 'zmac': '10008', 'ywin': '950', 'zwin': '936', 'kwin': '949',
                'j932': '932', 'sjis': '932', 'jeuc': '20932', 'keuc': '51949', 'zeuc': '936',
                'jiso': '50220', 'kiso': '50225', 'ziso': '50227', 'e037': '37', 'e273': '20273',
                'e277': '20277', 'e278': '20278', 'e280': '20280', 'e284': '20284', 'e285': '20285',
                'e297': '20297', 'e420': '20420', 'e424': '20424', 'e500': '500', 'e838': '20838',
                'e870': '870', 'e875': '875', 'e924': '20924', 'ecyr': '21025', 'etur': '1026',
                'elat': '1047', 'e140': '1140', 'e141': '1141', 'e142': '1142', 'e143': '1143',
                'e144': '1144', 'e145': '1145', 'e146': '1146', 'e147': '1147', 'e148': '1148'}
FAMILY = [(r'^(lat\d|cyrl|arab|grek|hebr|thai)$', 'ISO'), (r'^p', 'DOS'), (r'^w', 'Windows'),
          (r'^eo', 'OpenEdition'), (r'^e', 'EBCDIC'), (r'^a', 'Mac'), (r'^rom8$', 'HP')]
MAC_NAME = {'aeasteuro': 'Central European', 'aiceland': 'Icelandic'}
DBCS_FAMILY = {'ibm': 'IBM', 'ms': 'Windows', 'euc': 'EUC', 'hp15': 'HP', 'macos': 'Mac', 'big5': 'Big5',
               'fujitsu': 'Fujitsu', 'hitachi': 'Hitachi', 'dec': 'DEC', 'hitqel': 'QEL-Hitachi',
               'nec': 'NEC', 'pcjis': 'PC-JIS', 'jis': 'JIS-7', 'iso2022jp': 'ISO-2022',
               'iso2022kr': 'ISO-2022', 'iso2022cngb': 'ISO-2022 GB', 'iso2022cncns': 'ISO-2022 CNS',
               'shift': 'Shift-JIS', 'gb18030': 'GB18030'}


def base_of(short):
    """The CCSID a page's name carries (e037 -> 37, eo41 -> 1141, p850 -> 850)."""
    oe = {'eous': 37, 'eode': 273, 'eobr': 275, 'eoda': 277, 'eofi': 278, 'eoit': 280, 'eoes': 284,
          'eouk': 285, 'eofr': 297, 'eosw': 500, 'eoar': 420, 'eoa2': 425, 'eoiw': 424, 'eoth': 838,
          'eol2': 870, 'eoel': 875, 'eolt': 924, 'eocy': 1025, 'eotr': 1026, 'eol1': 1047, 'eobl': 1112,
          'eoet': 1122, 'eovi': 1130, 'ecyr': 1025, 'etur': 1026, 'elat': 1047, 'ebal': 1112,
          'eest': 1122, 'evie': 1130, 'pvie': 1129}
    if short in oe:
        return oe[short]
    m = re.match(r'^eo4(\d)$', short)
    if m:
        return 1140 + int(m.group(1))
    m = re.match(r'^e1(\d\d)$', short)
    if m:
        return 1100 + int(m.group(1))
    m = re.match(r'^[ep](\d{3})$', short)
    if m:
        return int(m.group(1))
    return None


def java_form(alias):
    if alias is None:
        return ''
    if alias.lower().startswith('cp') and alias[2:].isdigit():
        return 'Cp' + alias[2:]
    m = re.match(r'^ISO-8859-(\d+)$', alias)
    if m:
        return 'ISO8859_' + m.group(1)
    return alias


def derive_row(r, short, long_, group, icu, fixed):
    s = short.strip()
    out = {'shortname': short, 'longname': long_}
    named = bool(s or long_)
    std = icu_aliases(icu) if icu != '-' else {}
    # Label: the script or region, then the family of the page.
    fam = None
    for pat, f in FAMILY:
        if re.match(pat, s) and (group not in (2, 14, 28, 29, 31, 32, 42)):
            fam = f
            break
    if fam is None and long_:
        key = re.match(r'^[a-z]+', long_.replace('-', ''))
        for k, v in DBCS_FAMILY.items():
            if long_.replace('-', '').startswith(k):
                fam = v
                break
        if fam is None and key:
            fam = key.group(0).upper()
    out['label'] = '%s (%s)' % (GROUP_LABEL.get(group, ''), fam) if named and group in GROUP_LABEL and fam else ''
    # Kernel name: the long name's letters and digits, upper case.
    out['kernelname'] = 'U_%s_CE' % re.sub(r'[^A-Z0-9]', '', long_.upper()) if long_ and r != 207 else ''
    # Description.
    ccsid_base = base_of(s)
    if s in ISO_PART:
        desc = 'ISO 8859/%d-%s' % (ISO_PART[s], long_)
    elif re.match(r'^w', s) and fam == 'Windows':
        desc = 'Win cp%s-%s' % ({'wlt2': 1250, 'wcyr': 1251, 'wlt1': 1252, 'wgrk': 1253, 'wtur': 1254,
                                 'wheb': 1255, 'wara': 1256, 'wbal': 1257, 'wvie': 1258}[s], long_[1:])
    elif fam == 'OpenEdition' and ccsid_base:
        desc = 'OE EBCDIC %d-%s' % (ccsid_base, GROUP_LABEL.get(group, '').lower())
    elif fam == 'EBCDIC' and ccsid_base:
        desc = 'EBCDIC cp%d-%s' % (ccsid_base, GROUP_LABEL.get(group, '').lower())
    elif fam == 'DOS' and ccsid_base:
        desc = 'PC cp%d-%s' % (ccsid_base, GROUP_LABEL.get(group, '').lower())
    elif fam == 'Mac' and re.match(r'^a', s):
        desc = 'Mac OS %s' % MAC_NAME.get(long_, long_[1:].capitalize())
    elif fam == 'Mac':
        desc = 'Mac OS %s' % GROUP_LABEL.get(group, '')
    else:
        desc = out['label']
    out['desc'] = desc if named else ''
    # Names from ICU's alias standards.
    iana = std.get('MIME*') or std.get('IANA*') or ''
    out['iana'] = iana.lower()
    out['java'] = java_form(std.get('JAVA*'))
    ibm = std.get('IBM*')
    out['ccsid'] = ibm[4:] if ibm and ibm.startswith('ibm-') else ''
    if re.match(r'^windows-125\d$', icu):
        out['ccsid'] = icu[8:]
    win = std.get('WINDOWS*')
    m = re.match(r'^windows-(\d+)', win or '')
    out['wincp'] = m.group(1) if m else WIN_FALLBACK.get(s, '')
    lens = {}
    for k, v in fixed.items():
        if k.startswith('len.'):
            lens[k[4:]] = int(v)
        else:
            out[k] = v
    out['mime'] = out['iana']
    for f in FIELDS:
        if len(out[f].encode()) >= WIDTH[f]:
            raise ValueError('row %d %s too long: %r' % (r, f, out[f]))
    out['lens'] = {f: lens.get(f, len(out[f].encode())) for f in FIELDS}
    return out


def read_encodings():
    rows = []
    for line in data_lines('encodings.txt'):
        f = line.split('|')
        r = int(f[0])
        fixed = {}
        for kv in filter(None, (x.strip() for x in f[10].split(';'))) if len(f) > 10 else []:
            k, v = kv.split('=', 1)
            fixed[k.strip()] = v
        attrs = bytes.fromhex(f[8])
        assert len(attrs) == 8
        row = {'number': r, 'group': int(f[3]), 'width': int(f[4]), 'flags': int(f[5], 16),
               'blank': int(f[6], 16), 'subst': int(f[7], 16), 'attr': attrs}
        row.update(derive_row(r, f[1], f[2], int(f[3]), f[9], fixed))
        rows.append(row)
    assert [x['number'] for x in rows] == list(range(208))
    # An OpenEdition page has the Windows code page of its base page.
    byccsid = {}
    for x in rows:
        if re.match(r'^e[0-9a-z]{3}$', x['shortname']) and not x['shortname'].startswith('eo') and x['ccsid']:
            byccsid.setdefault(x['ccsid'], x['wincp'])
    for x in rows:
        if x['shortname'].startswith('eo') and not x['wincp'] and x['lens']['wincp'] == 0:
            x['wincp'] = byccsid.get(x['ccsid'], '')
            x['lens']['wincp'] = len(x['wincp'])
    return rows


# --- glibc locale sources --------------------------------------------------
def locale_section(name, cat, depth=0):
    path = os.path.join(LOCALES, name)
    if not os.path.exists(path):
        raise MissingSource('locale source ' + name)
    text = open(path, encoding='utf-8', errors='replace').read()
    m = re.search(r'^%s\s*$(.*?)^END %s' % (cat, cat), text, re.S | re.M)
    if not m:
        return {}
    body = m.group(1)
    cp = re.search(r'^\s*copy\s+"([^"]+)"', body, re.M)
    vals = {}
    if cp and depth < 8:
        vals.update(locale_section(cp.group(1), cat, depth + 1))
    for l in body.split('\n'):
        mm = re.match(r'^\s*(\w+)\s+(.*)$', l)
        if mm and mm.group(1) != 'copy':
            vals[mm.group(1)] = mm.group(2).strip()
    return vals


def unescape(v):
    v = v.strip().strip('"')
    v = re.sub(r'<U([0-9A-Fa-f]{4,8})>', lambda m: chr(int(m.group(1), 16)), v)
    return v.replace('//', '/')


ASCII_FOLD = {'å': 'a', 'ä': 'a', 'ö': 'o', 'é': 'e', 'ç': 'c', 'ü': 'u'}


def locale_facts(src):
    ident = locale_section(src, 'LC_IDENTIFICATION')
    lang = unescape(ident.get('language', '"English"'))
    lang = ''.join(ASCII_FOLD.get(c, c) for c in lang).replace(' ', '_')
    fmt = unescape(locale_section(src, 'LC_TIME').get('d_fmt', '"%m/%d/%y"'))
    fmt = fmt.replace('%F', '%Y-%m-%d').replace('%D', '%m/%d/%y')
    pos = {}
    for letter, codes in (('D', 'de'), ('M', 'mbB'), ('Y', 'yYC')):
        m = re.search('%%[-_0^#]?[%s]' % codes, fmt)
        pos[letter] = m.start() if m else 99
    date = ''.join(sorted(pos, key=pos.get))
    paper = locale_section(src, 'LC_PAPER')
    h, w = int(paper.get('height', '297')), int(paper.get('width', '210'))
    paper = {(279, 216): 'Letter', (297, 210): 'A4'}.get((h, w), 'A4')
    meas = locale_section(src, 'LC_MEASUREMENT').get('measurement', '1')
    unit = 'In' if meas.strip() == '2' else 'Cm'
    return lang, date, paper, unit


# --- locale records -----------------------------------------------------
def read_groups():
    groups = []
    for line in data_lines('groups.txt'):
        v = [int(x) for x in line.split()]
        assert len(v) == 15
        groups.append(v)
    return groups


def euro_code(enc, einfo, cps):
    if enc == 0:
        return 0
    row = einfo[enc]
    rev = cps.get(enc)
    if rev is not None and 0x20AC in rev:
        return rev[0x20AC]
    return 0xC5 if row['flags'] & 0x8 else 0x45


def read_locales(einfo, groups, cps):
    bygroup = {g[0]: g[1:] for g in groups}
    short = {r['number']: r['shortname'] if r['shortname'].strip() else '' for r in einfo}
    recs = []
    for line in data_lines('locales.txt'):
        num, name, src, grp, fixed = line.split('|')
        num, grp = int(num), int(grp)
        # A composed name (a modifier or a code set: "de_DE@euro",
        # "fr_FR.UTF-8") stands for tables that are not given: refused.
        for n in (name, src):
            if re.search(r'[@.]', n):
                raise ValueError('composed locale name refused: ' + n)
        lang, date, paper, unit = locale_facts(src)
        encs = bygroup[grp]
        slots = []
        for k in range(14):
            e = encs[k]
            names = [short[e]] if e else []
            if k == 6:
                for j in (7, 11):
                    if encs[j] and short[encs[j]] not in names:
                        names.append(short[encs[j]])
            elif k == 7 and encs[11] and short[encs[11]] not in names:
                names.append(short[encs[11]])
            elif k == 8 and e and einfo[e]['width'] != 0 and encs[6] and short[encs[6]] not in names:
                names.append(short[encs[6]])
            elif k == 10:
                names = [n for n in (short[encs[8]] if encs[8] else '', 'utf8',
                                     short[encs[6]] if encs[6] else '') if n]
            slots.append([names[:3], e, euro_code(e, einfo, cps)])
        for kv in filter(None, fixed.split(';')):
            k, v = kv.split('=', 1)
            if k.startswith('s') and k[1:].isdigit():
                parts = v.split(':')
                e = int(parts[1])
                names = [n for n in parts[0].split(',') if n]
                eu = int(parts[2], 16) if len(parts) > 2 else euro_code(e, einfo, cps)
                slots[int(k[1:])] = [names, e, eu]
            elif k == 'lang':
                lang = v
            elif k == 'date':
                date = v
            elif k == 'paper':
                paper = v
            elif k == 'unit':
                unit = v
            else:
                raise ValueError(kv)
        assert len(lang) < 32 and date in ('MDY', 'DMY', 'YMD', 'YDM'), (name, lang, date)
        recs.append({'locale': num, 'name': name, 'slots': slots, 'lang': lang, 'date': date,
                     'paper': paper, 'unit': unit})
    assert [r['locale'] for r in recs] == list(range(-1, 92))
    return recs


# --- output -------------------------------------------------------------
def cstr(s):
    return '"' + ''.join(c if 32 <= ord(c) < 127 and c not in '"\\' else '\\x%02x' % ord(c) for c in s) + '"'


def write(einfo, recs, groups):
    o = ['// Encoding, locale and group tables. Written by tools/nls/gennls.py from its',
         '// encodings.txt, locales.txt and groups.txt, ICU\'s alias standards and glibc\'s',
         '// locale sources; edit those and run it again.',
         '#include "util.h"', '',
         'extern "C" const WZTX_EINFO wztx_einfo[WZTX_NENC] = {']
    for r in einfo:
        texts = ', '.join('{%s, %d}' % (cstr(r[f]), r['lens'][f]) for f in FIELDS)
        o.append('    {%d, %d, %d, 0x%X, 0x%X, 0x%X, {%s},\n     %s},' % (
            r['number'], r['group'], r['width'], r['flags'], r['blank'], r['subst'],
            ', '.join('0x%02X' % b for b in r['attr']), texts))
    o.append('};')
    o.append('')
    o.append('extern "C" const WZTX_LOC wztx_loc2encode[WZTX_NLOCREC] = {')
    for rec in recs:
        o.append('    // %s' % rec['name'])
        o.append('    {%d,\n     {' % rec['locale'])
        for k, (names, e, eu) in enumerate(rec['slots']):
            ns = (names + [' ', ' ', ' '])[:3]
            o.append('      {%d, {%s}, 0, %d, 0x%02X},' % (k, ', '.join(cstr(n) for n in ns), e, eu))
        o.append('     },\n     {%s, %d}, {%s}, %s, %d, %s},' % (
            cstr(rec['lang']), len(rec['lang']), ', '.join("'%s'" % c for c in rec['date']),
            cstr(rec['paper']), len(rec['paper']), cstr(rec['unit'])))
    o.append('};')
    o.append('')
    o.append('extern "C" const int32_t wztx_wu_plat[WZTX_NGROUPS][1 + WZTX_NFAMILY] = {')
    for g in groups:
        o.append('    {%s},' % ', '.join('%d' % v for v in g))
    o.append('};')
    o.append('')
    o.append('extern "C" const VZTX_TABLES vztx_encodings_tables = {')
    o.append('    {wztx_einfo, sizeof wztx_einfo},')
    o.append('    {wztx_loc2encode, sizeof wztx_loc2encode},')
    o.append('    {wztx_wu_plat, sizeof wztx_wu_plat},')
    o.append('};')
    return '\n'.join(o) + '\n'


def main():
    check = '--check' in sys.argv[1:]
    try:
        einfo = read_encodings()
        tables, rows, _ = gencodepages.derive()
        cps = {}
        for r, (fname, rname) in rows.items():
            if rname:
                cps[r] = tables[rname][1]
        groups = read_groups()
        recs = read_locales(einfo, groups, cps)
    except (MissingSource, gencodepages.MissingSource) as e:
        print('source missing on this machine: %s' % e)
        return 77 if check else 2
    text = write(einfo, recs, groups)
    if check:
        same = open(OUT).read() == text
        print('encoding, locale and group tables %s what the sources give' % ('match' if same else 'DIFFER from'))
        return 0 if same else 1
    open(OUT, 'w').write(text)
    print('wrote %d encodings, %d locale records, %d groups' % (len(einfo), len(recs), len(groups)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
