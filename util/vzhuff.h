// The fixed Huffman code of message texts: a bit string for each of the 95
// printable characters 0x20 to 0x7E and the run escape, built at compile time
// from the code lists below, and the 128-entry window table of the expander.
#pragma once
#include "util.h"

namespace vzhuff {

struct code { uint16_t bits; uint8_t len; };

// Codes of 3 to 7 bits, in the order of their lists: each entry is the code
// as a text of '0' and '1' and its character.
struct shortcode { const char *bits; char ch; };
inline constexpr shortcode short_codes[] = {
    {"101", ' '},
    {"0010", 'i'}, {"0101", 'a'}, {"0111", 't'}, {"1101", 'e'},
    {"00111", 'd'}, {"01000", 'R'}, {"01100", 'l'}, {"10000", '%'}, {"11001", 's'},
    {"11100", 'r'}, {"11110", 'n'}, {"11111", 'o'},
    {"001100", 'T'}, {"010010", 'p'}, {"010011", 'O'}, {"011011", 'f'}, {"100010", 'b'},
    {"100011", '.'}, {"100101", 'E'}, {"100110", 'u'}, {"110000", 'c'}, {"110001", 'h'},
    {"111011", 'm'},
    {"0011010", 'w'}, {"0011011", 'C'}, {"0110100", 'y'}, {"0110101", 'I'}, {"1001000", 'S'},
    {"1001001", 'g'}, {"1001110", 'A'}, {"1001111", 'v'}, {"1110100", 'N'}, {"1110101", ':'},
};
// The 9-bit codes 000 followed by a 6-bit index: the character of index i is
// long_chars[i]; index 0 and 63 are unused, 31 is the run escape.
inline constexpr char long_chars[65] =
    "\0H0GY#,35j;JF'X9=UqB+K>`$&]@!}~\0^{?72-LMzD81/)(k6VWP*_|\"4Q<\\[Zx\0";
inline constexpr int escape_index = 31;
inline constexpr code escape = {0x1F, 9};

struct tables {
  code enc[128];           // by character; len 0: no code
  uint8_t win_ch[128];     // by 7-bit window: the character of a short code
  uint8_t win_len[128];    // its length, 0 when the window begins a 9-bit code
};

constexpr tables make_tables() {
  tables t{};
  for (const shortcode &s : short_codes) {
    uint16_t v = 0;
    uint8_t n = 0;
    for (const char *p = s.bits; *p; ++p, ++n) v = (uint16_t)(v << 1 | (*p == '1'));
    t.enc[(uint8_t)s.ch] = {v, n};
    for (int rest = 0; rest < (1 << (7 - n)); ++rest) {
      int w = v << (7 - n) | rest;
      t.win_ch[w] = (uint8_t)s.ch;
      t.win_len[w] = n;
    }
  }
  for (int i = 1; i < 63; ++i)
    if (i != escape_index) t.enc[(uint8_t)long_chars[i]] = {(uint16_t)i, 9};
  return t;
}
inline constexpr tables table = make_tables();

constexpr bool every_printable_coded() {
  for (int c = 0x20; c < 0x7F; ++c)
    if (table.enc[c].len == 0) return false;
  return true;
}
static_assert(every_printable_coded(), "the code covers every printable character");

}  // namespace vzhuff
