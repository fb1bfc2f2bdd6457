/*
 * Runs the option registry over static storage so tests can see its allocations, frees and
 * messages. boot() empties whatever the previous test left, wires the counting pool and the
 * message recorder into the control block, and calls vyrinit last, once both are in place. query()
 * and query_id() then fetch one value as text and hand the copy back to the pool. All state is
 * shared, so boot() has to run before the first query.
 */
#include "optworld.h"
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>

word opt_world::gcb[GCB_WORDS];
word opt_world::printv[YP_SLOTS];
YRGCB opt_world::yr;
WMPOOL opt_world::pool;
WTREB opt_world::reb;
long opt_world::outstanding;
long opt_world::badfrees;
std::vector<std::string> opt_world::messages;

namespace {
std::map<void *, uint32_t> live;

void *test_alloc(WMPOOL *, uint32_t len, uint32_t flags) {
  // A zero-length request gets the marker 1, which is neither recorded nor counted; test_free
  // ignores it.
  if (len == 0) return (void *)1;
  void *p = (flags & WM_ZERO) ? calloc(1, len) : malloc(len);
  if (!(flags & WM_ZERO)) memset(p, 0xA5, len);
  live[p] = len;
  opt_world::outstanding++;
  return p;
}
void test_free(WMPOOL *, void *p, uint32_t len, uint32_t) {
  if (!p || p == (void *)1) return;
  auto it = live.find(p);
  if (it == live.end()) {
    opt_world::badfrees++;
    return;
  }
  // A wrong length is counted, yet the block is still released, so outstanding stays exact.
  if (it->second != len) opt_world::badfrees++;
  live.erase(it);
  opt_world::outstanding--;
  free(p);
}

int32_t record_message(void *, int32_t comp, int32_t num, ...) {
  va_list ap;
  va_start(ap, num);
  const char *a = va_arg(ap, const char *);
  std::string m = std::to_string(comp) + "," + std::to_string(num);
  if (num == 42 || num == 43 || num == 44 || num == 48) m += std::string(" ") + (a ? a : "");
  if (num == 44) {
    const char *b = va_arg(ap, const char *);
    m += std::string(" ") + (b ? b : "");
  }
  va_end(ap);
  opt_world::messages.push_back(m);
  fprintf(stderr, "message %s\n", m.c_str());
  return 0;
}
}  // namespace

void opt_world::clear_lists() {
  if (!yr.desc) return;
  // Reads the head again each round, so the loop ends only when vyr_clear_option unlinks that
  // node.
  while (WYR_VNODE *n = yr.desc->values) {
    word f = n->id & ~WYR_SMASK;
    vyr_clear_option(f & WYR_TABMASK, f & WYR_NUMMASK);
  }
  while (WYR_PNODE *p = yr.desc->pass) {
    yr.desc->pass = p->next;
    test_free(nullptr, p->name, p->namelen + 1, 0);
    if (p->value) test_free(nullptr, p->value, p->vlen + 1, 0);
    test_free(nullptr, p, sizeof *p, 0);
  }
}

void opt_world::boot() {
  // Must come before the memset of yr, which would lose the heads of both lists.
  clear_lists();
  for (auto &e : live) free(e.first);
  live.clear();
  memset(gcb, 0, sizeof gcb);
  memset(printv, 0, sizeof printv);
  memset(&yr, 0, sizeof yr);
  memset(&pool, 0, sizeof pool);
  memset(&reb, 0, sizeof reb);
  outstanding = badfrees = 0;
  messages.clear();
  pool.alloc = test_alloc;
  pool.free = test_free;
  reb.pool = &pool;
  printv[YP_SMLOGH] = qw((void *)&record_message);
  gcb[GCB_PRINTV] = qw(printv);
  gcb[GCB_SYSPOOL] = qw(&pool);
  gcb[GCB_YRGCB] = qw(&yr);
  v_global_gcb_anchor = gcb;
  vyrinit(box_opt_table, WYR_NHOST, box_f2vtable, WYR_HOSTMAP);
}

static optval get(const char *name, int32_t len, word flags) {
  optval v{};
  char *buf = nullptr;
  int32_t n = 0;
  // Preset so that a source the call never wrote stands out as 0xDEAD.
  v.source = 0xDEAD;
  v.rc = wyrcgef(name, len, 0, 0, flags | WYR_GET_MEMORY, &buf, &n, &v.source, &opt_world::reb);
  if (buf) {
    v.text.assign(buf, (size_t)n);
    wyrfree(&opt_world::reb, buf);
  }
  return v;
}
optval query(const char *name, word flags) { return get(name, (int32_t)strlen(name), flags); }
optval query_id(word id, word flags) { return get(nullptr, (int32_t)id, flags); }
