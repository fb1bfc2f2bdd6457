// The carriage-control tables (ASCII), by group of record terminator:
// 0 LF, 1 CR, 2 CRLF, 3 and 4 the ASA forms (equal). vx_inbound_cc holds
// the line end, form feed and carriage return that the input engines look
// for; vx_cc_table the nine outbound strings by carriage code (0 to 6 those
// of a record write, 7 the page break of an append to a non-empty print
// file, 8 the pad blank of fixed records).
#include "vxint.h"

#define S(x) {(uint8_t *)(x), (int32_t)(sizeof(x) - 1)}

extern "C" {
const VX_CCSTR vx_inbound_cc[5][VX_NCC_IN] = {
    {S("\x0A"), S("\x0C"), S("\x0D")},
    {S("\x0D"), S("\x0C"), S("\x0D")},
    {S("\x0A"), S("\x0C"), S("\x0D")},
    {S(" "), S("1"), S("+")},
    {S(" "), S("1"), S("+")},
};

const VX_CCSTR vx_cc_table[5][VX_NCC_OUT] = {
    {S("\x0A"), S("\x0A\x0A"), S("\x0A\x0A\x0A"), S("\x0A\x0C"), S("\x0D"), S("\x0D"), S(""),
     S("\x0C"), S(" ")},
    {S("\x0D"), S("\x0D\x0D"), S("\x0D\x0D\x0D"), S("\x0D\x0C"), S("\x0D"), S("\x0D"), S(""),
     S("\x0D\x0C"), S(" ")},
    {S("\x0D\x0A"), S("\x0D\x0A\x0D\x0A"), S("\x0D\x0A\x0D\x0A\x0D\x0A"), S("\x0D\x0A\x0C"),
     S("\x0D"), S("\x0D"), S(""), S("\x0C"), S(" ")},
    {S(" "), S("0"), S("-"), S("1"), S("+"), S(" "), S(""), S("1"), S(" ")},
    {S(" "), S("0"), S("-"), S("1"), S("+"), S(" "), S(""), S("1"), S(" ")},
};
}
