// The second stage of the host file layer: file references for the standard
// streams (names and physical names from start-up messages 28 to 33) and for
// every descriptor from 3 to 9 that the process inherited open and without
// close-on-exec ("FILDESnn" and "<FILE DESCRIPTOR nn>" from the templates of
// messages 26 and 27), each with a host bag that carries its descriptor.
#include "hxlocal.h"
#include <fcntl.h>

namespace {
enum : int32_t { M_FILDES = 26, M_FILDESPHYS = 27, M_STDIN = 28 };

// A message of the start-up component into buf (room bytes): the message
// library's text, else the built-in one (a library need not carry these);
// its length, or -1 when neither can be read.
int32_t message(int32_t num, char *buf, int32_t room) {
  char *p = buf;
  int32_t len = room;
  if (wkrread(WK_BOOTCOMP, num, &p, &len, nullptr) == 0 && p && len >= 0 && len <= room) {
    if (p != buf) memcpy(buf, p, (size_t)len);
    return len;
  }
  p = buf;
  len = room;
  if (vvkread(WK_BOOTCOMP, num, &p, &len) != 0 || !p || len < 0 || len > room) return -1;
  if (p != buf) memcpy(buf, p, (size_t)len);
  return len;
}

// A host bag of the environment carrying the descriptor.
int assign(WTREB *reb, int fd, word flags, const char name[8], const char *phys, int32_t plen) {
  HX_BAG *bag = vx_new_hostbag(hx_pool(reb), reb);
  if (!bag) return (int)W_ENOMEM;
  bag->fd = fd;
  bag->flags = flags;
  int rc = hxpasgn(name, reb, bag, phys, plen);
  if (rc != 0) {
    vx_free_hostbag(bag);
    return rc == (int)W_ENOMEM ? rc : (int)WXENOASN;
  }
  return 0;
}
}  // namespace

extern "C" int hxinit2(void) {
  HX_GCB *g = hx_gcb();
  WTTCB *t = vt_current();
  WTREB *reb = t ? t->curreb : nullptr;
  if (!g || !reb) return (int)WXENOASN;
  static const word stdflags[3] = {HXB_STDSTREAM | HXB_UNBUF | HXB_INONLY, HXB_STDSTREAM | HXB_UNBUF | HXB_OUTONLY,
                                   HXB_STDSTREAM | HXB_UNBUF | HXB_OUTONLY};
  for (int fd = 0; fd < 3; fd++) {
    // A name longer than its eight characters is cut to them.
    char text[256], name[8], phys[256];
    int32_t n = message(M_STDIN + 2 * fd, text, (int32_t)sizeof text);
    int32_t pl = message(M_STDIN + 2 * fd + 1, phys, (int32_t)sizeof phys);
    if (n < 0 || pl < 0) return (int)WXENOASN;
    memset(name, ' ', 8);
    memcpy(name, text, (size_t)(n < 8 ? n : 8));
    if (int rc = assign(reb, fd, stdflags[fd], name, phys, pl)) return rc;
  }
  char tmpl[16], ptmpl[256];
  int32_t tl = message(M_FILDES, tmpl, (int32_t)sizeof tmpl);
  int32_t pl = message(M_FILDESPHYS, ptmpl, (int32_t)sizeof ptmpl);
  if (tl != 8 || pl < 3) return (int)WXENOASN;
  for (int fd = 3; fd <= g->fdhigh; fd++) {
    if (!(g->fdsopen & (1u << fd))) continue;
    int fl = fcntl(fd, F_GETFD);
    if (fl < 0 || (fl & FD_CLOEXEC)) continue;
    word flags = HXB_STDSTREAM;
    struct stat st;
    if (fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) flags |= HXB_NOTFILE;
    char name[8], phys[256];
    memcpy(name, tmpl, 8);
    memcpy(phys, ptmpl, (size_t)pl);
    name[6] = phys[pl - 3] = (char)('0' + fd / 10);
    name[7] = phys[pl - 2] = (char)('0' + fd % 10);
    if (int rc = assign(reb, fd, flags, name, phys, pl)) return rc;
  }
  return 0;
}
