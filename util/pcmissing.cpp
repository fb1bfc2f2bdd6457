// pcmissing: for each missing-value code the bitwise complement of the
// character that stands for it, the minus sign standing for the underscore
// value; index 0 (not missing) holds 0.
#include "util.h"

namespace {
constexpr uint8_t cpl(char c) { return (uint8_t)~(uint8_t)c; }
}  // namespace

const uint8_t pcmissing[29] = {
  0x00, cpl('-'), cpl('.'),
  cpl('A'), cpl('B'), cpl('C'), cpl('D'), cpl('E'), cpl('F'), cpl('G'), cpl('H'), cpl('I'),
  cpl('J'), cpl('K'), cpl('L'), cpl('M'), cpl('N'), cpl('O'), cpl('P'), cpl('Q'), cpl('R'),
  cpl('S'), cpl('T'), cpl('U'), cpl('V'), cpl('W'), cpl('X'), cpl('Y'), cpl('Z'),
};
