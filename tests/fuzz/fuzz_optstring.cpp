// Fuzz target: an option string as the parser takes it after the start-up's
// configuration. The first byte chooses the road: even, the rest is an
// option string of the command line (vyr_parse_string); odd, a run-time set
// (wyrcset) whose name is the text up to the first NUL byte and whose value
// is the rest, bit 1 of the byte making the set internal. Then every value
// that is set is queried back, with environment references expanded.
#include "fzworld.h"
#include "options.h"
#include <cstdlib>
#include <cstring>

namespace {

// The input as the road takes it. Each text is a block of exactly its length
// (so that a read past its end is seen), made and freed outside the
// configuration step, which an input may end early.
struct INPUT {
  uint8_t road;
  char *text;      // option string, or the option name of a set
  size_t len;
  char *value;     // value of a set, null when the input holds no NUL byte
  size_t vlen;
};

char *block(const uint8_t *p, size_t n) {
  char *b = (char *)malloc(n ? n : 1);
  if (n) memcpy(b, p, n);
  return b;
}

// Every set value read back through the query service, by index form.
void query_all() {
  YRGCB *g = yr_gcb();
  WYR_DESC *d = g ? g->desc : nullptr;
  if (!d) return;
  int n = 0;
  for (WYR_VNODE *v = d->values; v && n < 512; v = v->next, n++) {
    word f = v->id & ~WYR_SMASK;
    char *buf = nullptr;
    int32_t len = 0;
    word source = 0;
    if (wyrcgef(nullptr, (int32_t)f, 0, 0, WYR_BY_INDEX | WYR_GET_MEMORY | WYR_EXPAND, &buf, &len,
                &source, nullptr) >= 0 && buf)
      wyrfree(nullptr, buf);
  }
}

void parse(void *arg) {
  const INPUT *in = (const INPUT *)arg;
  if (!(in->road & 1))
    vyr_parse_string(in->text, (int32_t)in->len, WYR_SCMDLINE, nullptr);
  else
    wyrcset(in->text, (int32_t)in->len, 0, 0, (in->road & 2) ? WYR_INTERNAL : 0, in->value,
            (int32_t)in->vlen, nullptr);
  query_all();
}

char arg0[] = "qel";
char *argv_plain[] = {arg0, nullptr};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fz_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 8192) return -1;
  INPUT in{data[0], nullptr, size - 1, nullptr, 0};
  const uint8_t *text = data + 1;
  const uint8_t *nul = (in.road & 1) ? (const uint8_t *)memchr(text, 0, in.len) : nullptr;
  if (nul) {
    in.vlen = in.len - (size_t)(nul - text) - 1;
    in.len = (size_t)(nul - text);
    in.value = block(nul + 1, in.vlen);
  }
  in.text = block(text, in.len);
  fz_configure(1, argv_plain, parse, &in);
  fz_finish();
  free(in.text);
  free(in.value);
  return 0;
}
