// vc_pw_scramble: a stored password word is the password XOR the key XOR
// the mask, byte by byte; the same operation reads it back.
#include "datalib.h"

extern "C" void vc_pw_scramble(uint8_t out[4], const uint8_t in[4], const uint8_t key[4]) {
  word mask = vc_pwmask();
  for (int i = 0; i < 4; i++) out[i] = (uint8_t)(in[i] ^ key[i] ^ (uint8_t)(mask >> (8 * i)));
}
