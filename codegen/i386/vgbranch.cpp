// Branches: short and near forms, short chains inside one handler, and the
// padding before a branch target.
#include "../vg.h"

// Writes jumps and calls, choosing the short form when a known target is within reach. Forward
// short jumps are threaded through their own displacement bytes by brchain until rslv points them
// all at the current position. align_targ pads to a 4-byte boundary with instructions that change
// no register or flag.
void emitbr(VGROOT *root, int op, word cond, uint8_t *target, word link) {
  cond &= ~VG_CCMARK;
  if (target) {
    int32_t d = (int32_t)(target - (root->pos + 2));
    if (op != O_CALL && d >= -128 && d < 128) {
      vg_byte(root, op == O_JMP ? 0xEBu : 0x70u + (cond & 15));
      vg_byte(root, (uint32_t)d);
      return;
    }
  }
  if (op == O_JCC) {
    vg_byte(root, 0x0F);
    vg_byte(root, 0x80u + (cond & 15));
  } else {
    vg_byte(root, op == O_CALL ? 0xE8u : 0xE9u);
  }
  if (target)
    vg_word32(root, (uint32_t)(target - (root->pos + 4)));
  else
    vg_word32(root, link);
}

void brchain(VGROOT *root, int op, word cond, uint8_t **chain) {
  cond &= ~VG_CCMARK;
  vg_byte(root, op == O_JMP ? 0xEBu : 0x70u + (cond & 15));
  uint8_t *here = root->pos;
  // Holds the distance back to the previous link; 0 ends the chain.
  vg_byte(root, *chain ? (uint32_t)(here - *chain) : 0);
  *chain = here;
}

void rslv(VGROOT *root, uint8_t **chain) {
  for (uint8_t *p = *chain; p;) {
    // The link must be read before the displacement overwrites it.
    uint8_t back = *p;
    *p = (uint8_t)(root->pos - (p + 1));
    p = back ? p - back : nullptr;
  }
  *chain = root->pos;
}

void align_targ(VGROOT *root) {
  switch ((4 - ((uintptr_t)root->pos & 3)) & 3) {
    case 1:
      vg_byte(root, 0x90);
      break;
    case 2:
      vg_byte(root, 0x89);
      vg_byte(root, 0xC0);
      break;
    case 3:
      vg_byte(root, 0x8D);
      vg_byte(root, 0x04);
      vg_byte(root, 0x20);
      break;
    default:
      break;
  }
}
