// Addressing: the ModRM and SIB bytes of a memory operand, and their
// displacement.
#include "../vg.h"

// Packs a memory operand's ModRM byte and, above it, its SIB byte into one value. dmachaddr builds
// that value, emitting any base or index loads first, and goai writes it out. Both need the same
// displacement, since its width is already coded in the ModRM.
int dmod(int32_t disp) {
  if (disp == 0) return 0;
  return disp >= -128 && disp <= 127 ? 0x40 : 0x80;
}

void goai(VGROOT *root, uint32_t opcode, uint32_t machaddr, int32_t disp) {
  uint32_t modrm = machaddr & 0xFF, sib = (machaddr >> 8) & 0xFF;
  uint32_t mod = modrm >> 6, rm = modrm & 7;
  vg_byte(root, opcode);
  vg_byte(root, modrm);
  int sibbed = rm == 4 && mod != 3;
  if (sibbed) vg_byte(root, sib);
  if (mod == 1)
    vg_byte(root, (uint32_t)disp);
  else if (mod == 2 || (mod == 0 && rm == 5) || (sibbed && mod == 0 && (sib & 7) == 5))
    vg_word32(root, (uint32_t)disp);
}

static uint32_t scale_bits(word scale) {
  switch (scale) {
    case 2: return 0x40;
    case 4: return 0x80;
    case 8: return 0xC0;
    default: return 0;
  }
}

uint32_t dmachaddr(VGROOT *root, VGOPND *d, int32_t disp) {
  if (d->kind == VG_KABS) return 5;
  if (d->index) {
    int ix = ldrl(root, rl_int, d->index);
    int bs = d->base ? ldrl(root, rl_int, d->base) : -1;
    // Unlocked only now, so that loading the base could not take the index register.
    ulkr(root, ix);
    if (bs >= 0) ulkr(root, bs);
    uint32_t sib = (uint32_t)ix * 8 | scale_bits(d->scale);
    if (bs >= 0) return ((sib | (uint32_t)bs) << 8) | ((uint32_t)dmod(disp) + 4);
    // Base 5 under mod 0 means no base, and goai then writes a 32-bit displacement.
    return ((sib | 5) << 8) | 4;
  }
  int bs = ldrl(root, rl_int, d->base);
  ulkr(root, bs);
  return (uint32_t)dmod(disp) + (uint32_t)bs;
}
