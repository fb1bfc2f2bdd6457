// vcbagopt_blksize: BLKSIZE=n (also BLK and BLKSZ) of a library or member
// bag. The name, "=" and a number token are counted as they come; the tape
// engine's check must accept the value, which is stored truncated toward
// zero. A value that no 32-bit block size can hold is refused like any bad
// value: the token is marked, the name's inserts left, and 24 answered.
#include "vcbag.h"

extern "C" wrcode vcbagopt_blksize(YS_TOKEN *kw, void *tokctx, const YB_RECORD *rec, word,
                                   WMPOOL *, int32_t *count, void *block) {
  *count += 1;
  YS_TOKEN *bad = kw;
  YS_TOKEN *eq = vc_token_after(tokctx, kw);
  if (eq && eq->kind == YS_TSPECIAL && eq->len == 1 && eq->text[0] == '=') {
    *count += 1;
    bad = eq;
    YS_TOKEN *v = vc_token_after(tokctx, eq);
    ys_number_fn num = yp_slot<ys_number_fn>(YP_STKNUMBER);
    double d = 0;
    if (v && v->kind == YS_TNUMBER) {
      *count += 1;
      bad = v;
      if (num && num(v, &d) == 0 && d >= 0 && d < 2147483648.0 &&
          hc_tape_valid_blksz((int32_t)d) == 0) {
        int32_t value = (int32_t)d;
        memcpy((char *)block + rec->offset, &value, 4);
        return 0;
      }
    }
  }
  bad->mark = 1;
  vc_bag_inserts(kw);
  return YB_BADVALUE;
}
