// hxinfsy: the host items of an open file's information list: owner,
// group, permissions and, for a file open for input, append or update, its
// size. Each title is a message of the internal-I/O component, with a text
// of its own when the message cannot be read, and shares its buffer with
// its value, which follows it.
#include "extio.h"
#include "hxdisk.h"
#include "options.h"
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>

namespace {

enum : int32_t { TITLEMAX = 64, COMP = 17, NAMEMAX = 256 };

// The title of message num into buf (64 bytes of room): its length.
int32_t title(int32_t num, const char *builtin, char *buf) {
  char *text = buf;
  int32_t len = TITLEMAX;
  if (wkrread(COMP, num, &text, &len, nullptr) != 0 || len <= 0 || len > TITLEMAX) {
    len = (int32_t)strlen(builtin);
    memcpy(buf, builtin, (size_t)len);
  } else if (text != buf) {
    memmove(buf, text, (size_t)len);
  }
  return len;
}

// Fills one (title, value) pair. The buffer is the caller's when the title
// pointer holds one and the new texts fit into the room the pair shows;
// else a new one of room bytes from the pool.
bool fill(HX_INFPAIR *t, HX_INFPAIR *v, WMPOOL *pool, int32_t room, int32_t num, const char *builtin,
          const char *value, int32_t vlen) {
  char tbuf[TITLEMAX];
  int32_t tlen = title(num, builtin, tbuf);
  char *buf = t->text;
  if (!buf || tlen + vlen > t->len + v->len) {
    buf = pool ? (char *)pool->alloc(pool, (uint32_t)room, WM_ZERO) : nullptr;
    if (!buf) return false;
  }
  memcpy(buf, tbuf, (size_t)tlen);
  memcpy(buf + tlen, value, (size_t)vlen);
  t->text = buf;
  t->len = tlen;
  v->text = buf + tlen;
  v->len = vlen;
  return true;
}

// A user or group name, or the text for none (message 70, "UNKNOWN").
int32_t name_or_unknown(const char *name, char *out, int32_t room) {
  if (name) {
    int32_t n = (int32_t)strnlen(name, (size_t)room);
    memcpy(out, name, (size_t)n);
    return n;
  }
  return title(HX_MUNKNOWN, "UNKNOWN", out);
}

}  // namespace

extern "C" int hxinfsy(HX_FILE *fcb, HX_INFPAIR *pairs, WMPOOL *pool) {
  struct stat st;
  if (!fcb || !pairs || fcb->fd < 0 || fstat(fcb->fd, &st) != 0) return (int)WXEIOERR;
  char value[NAMEMAX];

  struct passwd pw, *pwr = nullptr;
  char pwbuf[1024];
  getpwuid_r(st.st_uid, &pw, pwbuf, sizeof pwbuf, &pwr);
  int32_t n = name_or_unknown(pwr ? pwr->pw_name : nullptr, value, NAMEMAX);
  if (!fill(&pairs[HX_INF_OWNERT], &pairs[HX_INF_OWNER], pool, (pwr ? n : 64) + 64, HX_MOWNER, "OWNER NAME",
            value, n))
    return (int)W_ENOMEM;

  struct group gr, *grr = nullptr;
  char grbuf[4096];
  getgrgid_r(st.st_gid, &gr, grbuf, sizeof grbuf, &grr);
  n = name_or_unknown(grr ? grr->gr_name : nullptr, value, NAMEMAX);
  if (!fill(&pairs[HX_INF_GROUPT], &pairs[HX_INF_GROUP], pool, (grr ? n : 64) + 64, HX_MGROUP, "GROUP NAME",
            value, n))
    return (int)W_ENOMEM;

  hxperms((word)st.st_mode, value);
  if (!fill(&pairs[HX_INF_PERMT], &pairs[HX_INF_PERM], pool, 73, HX_MPERMS, "ACCESS PERMISSION", value, 9))
    return (int)W_ENOMEM;

  if (fcb->omode & (HX_MIN | HX_MAPP | HX_MUPD)) {
    n = snprintf(value, sizeof value, "%lld", (long long)st.st_size);
    if (!fill(&pairs[HX_INF_SIZET], &pairs[HX_INF_SIZE], pool, 96, HX_MSIZE, "FILE SIZE", value, n))
      return (int)W_ENOMEM;
  }
  return 0;
}
