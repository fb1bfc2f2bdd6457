// The option tables of libraries and members, and the helpers the bag
// services share.
#include "vcbag.h"

namespace {
constexpr YB_RANGE vc_lockrange = {1, 10080};
constexpr YB_CHOICE vc_mvschoices[] = {{"DIRECTIFS", VC_MVS_DIRECTIFS}, {nullptr, 0}};

// Builds a row for a VC_LIBOPTS field, taking the name's length without its terminating zero.
#define VC_OPT(name, field, handler, param) \
  {name, sizeof(name) - 1, offsetof(VC_LIBOPTS, field), (word)(param), handler, 0}
}  // namespace

// Aliases share one field: PASS, PASSWORD, PW and PWD all point at password. The offsets hold for
// a VC_LIBOPTS block and no other, since a handler such as vcbagopt_blksize writes at block plus
// offset without knowing the block's type.
const YB_RECORD vclbagoptions[19] = {
    VC_OPT("BLK", blksize, vcbagopt_blksize, 0),
    VC_OPT("BLKSIZE", blksize, vcbagopt_blksize, 0),
    VC_OPT("BLKSZ", blksize, vcbagopt_blksize, 0),
    VC_OPT("LOCALCACHE", cache, vabagopt_dostring_ptr, 1024),
    {"LOCKDURATION", 12, offsetof(VC_LIBOPTS, lockduration), (word)(uintptr_t)&vc_lockrange,
     vabagopt_do_lnumeric, 0},
    VC_OPT("MAXOPTPAGESIZE", maxopt, vabagopt_dointabbrev, 0),
    VC_OPT("MAXPAGESIZE", maxpage, vabagopt_dointabbrev, 0),
    VC_OPT("MINOPTPAGESIZE", minopt, vabagopt_dointabbrev, 0),
    VC_OPT("MINPAGESIZE", minpage, vabagopt_dointabbrev, 0),
    VC_OPT("OFFSET", hdrsize, vabagopt_dointabbrev, 0),
    VC_OPT("OPTINCREMENT", increment, vabagopt_dointabbrev, 0),
    VC_OPT("PASS", password, vabagopt_dostring_ptr, 256),
    VC_OPT("PASSWORD", password, vabagopt_dostring_ptr, 256),
    VC_OPT("PROXY", proxy, vabagopt_dostring_ptr, 1024),
    VC_OPT("PW", password, vabagopt_dostring_ptr, 256),
    VC_OPT("PWD", password, vabagopt_dostring_ptr, 256),
    VC_OPT("UID", user, vabagopt_dostring_ptr, 256),
    VC_OPT("USER", user, vabagopt_dostring_ptr, 256),
    VC_OPT("WEBDAV", webdav, vabagopt_dobool, 0),
};

const YB_RECORD hclbagoptions[2] = {
    VC_OPT("FILELOCKS", lockmode, vcbagopt_filelocks, 0),
    {"MVSDATALIB", 10, offsetof(VC_LIBOPTS, mvs), (word)(uintptr_t)vc_mvschoices,
     vabagopt_doxor_choice, 0},
};

// Written out because VC_OPT is tied to VC_LIBOPTS and these offsets belong to VC_MEMOPTS. The
// block size handler still serves both kinds of block, as it stores through the row's offset.
const YB_RECORD vcbagoptions[4] = {
    {"BLK", 3, offsetof(VC_MEMOPTS, blksize), 0, vcbagopt_blksize, 0},
    {"BLKSIZE", 7, offsetof(VC_MEMOPTS, blksize), 0, vcbagopt_blksize, 0},
    {"BLKSZ", 5, offsetof(VC_MEMOPTS, blksize), 0, vcbagopt_blksize, 0},
    {"PKT_DEBUG", 9, offsetof(VC_MEMOPTS, pktdebug), 0, vabagopt_dobool, 0},
};
#undef VC_OPT

void vc_bag_inserts(const YS_TOKEN *kw) {
  char name[264];
  int32_t n = kw && kw->text ? kw->len : 0;
  // A name over 263 bytes is cut to leave room for the zero, and the length insert then gives the
  // cut length. A missing token gives length 0 and an empty name.
  if (n > (int32_t)sizeof name - 1) n = (int32_t)sizeof name - 1;
  if (n > 0) memcpy(name, kw->text, (size_t)n);
  name[n] = 0;
  int32_t len = n;
  wrmksub(2, &len, 4u, name, (uint32_t)n + 1);
}

// Compares addresses, not contents: two equal texts stored separately do not count as shared. The
// search covers the option chains of all libraries on the global chain.
bool vc_text_shared(const char *text, const VC_LIBOPTS *except) {
  VC_GCB *g = vc_gcb();
  if (!g || !text) return false;
  for (VC_PDI *p = g->libs; p; p = p->next)
    for (VC_LIBOPTS *o = p->options; o; o = o->link) {
      if (o == except) continue;
      if (o->proxy == text || o->user == text || o->password == text || o->cache == text) return true;
    }
  return false;
}

// A text that another chained record still points at is left for that record, so the last holder
// frees it. Nothing here unlinks r, so the caller must take it off its library's chain, and other
// holders must still be chained to be seen.
void vc_free_libopts(VC_LIBOPTS *r) {
  if (!r) return;
  if (!vc_text_shared(r->proxy, r)) vc_free_text(r->proxy, r->proxylen);
  if (!vc_text_shared(r->user, r)) vc_free_text(r->user, r->userlen);
  if (!vc_text_shared(r->password, r)) vc_free_text(r->password, r->passwordlen);
  if (!vc_text_shared(r->cache, r)) vc_free_text(r->cache, r->cachelen);
  // The record goes back to the global pool, while its texts went to the text pool with their
  // length plus 8.
  vc_give(vc_gpool(), r, sizeof *r);
}
