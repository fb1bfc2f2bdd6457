#!/usr/bin/env python3
"""Writes the return-code message source (src/retcodes.msgsrc) from the typed
return-code constants of include/*.h: every code 0x8xxxxxxx declared as
`inline constexpr wrcode NAME = wrcode(0x...u);  // text` becomes message
(code >> 11 & 0x7FF, code & 0x7FF) with its comment as the text (components
1 to 1023 but 14, the start-up texts). A code that
two headers declare keeps its first text (headers in name order).
--check compares the committed file with a fresh derivation."""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(HERE, 'src', 'retcodes.msgsrc')
RX = re.compile(r'inline constexpr wrcode (\w+) = wrcode\(0x(8[0-9A-Fa-f]{7})u\);\s*//\s*(.*)$')
# Texts that read better than their constant's comment.
OVERRIDE = {(1, 3): 'Out of memory.'}
# Messages of a code component that are no return code's text, with their
# inserts: (component, number): (inserts, text).
MESSAGES = {
    (7, 12): ('ys', '%y: the %.7s asked for differs from that of the open member file, which keeps its own.'),
}


def derive():
    msgs = {}
    inc = os.path.join(ROOT, 'include')
    for name in sorted(os.listdir(inc)):
        if not name.endswith('.h'):
            continue
        with open(os.path.join(inc, name), encoding='utf-8') as f:
            for line in f:
                m = RX.search(line)
                if not m:
                    continue
                code = int(m.group(2), 16)
                comp, num = code >> 11 & 0x7FF, code & 0x7FF
                if comp == 14 or comp > 1023 or num == 0 or (comp, num) in msgs:
                    continue
                text = m.group(3).strip().replace('%', '%%')
                text = text[0].upper() + text[1:]
                if not text.endswith('.'):
                    text += '.'
                msgs[(comp, num)] = OVERRIDE.get((comp, num), text)
    for key, (ins, text) in MESSAGES.items():
        msgs.setdefault(key, (ins, text))
    out = ['# Return-code texts (written by genrc.py from include/*.h; do not edit).',
           'file QELRC']
    for comp in sorted({c for c, _ in msgs}):
        out.append('component %d' % comp)
        for (c, n) in sorted(k for k in msgs if k[0] == comp):
            m = msgs[(c, n)]
            out.append('%d %s %s' % ((n,) + m) if isinstance(m, tuple) else '%d - %s' % (n, m))
    return '\n'.join(out) + '\n'


def main():
    text = derive()
    if '--check' in sys.argv:
        with open(OUT, encoding='utf-8') as f:
            if f.read() != text:
                print('genrc: %s differs from a fresh derivation' % OUT)
                return 1
        return 0
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
