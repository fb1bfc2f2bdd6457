// hc_make_tmp_output: the output file of an output member: the member's path
// with ".lck" added, or, when the member file is a symbolic link, its final
// target with ".lck" added (the last close then replaces the target and
// keeps the link), with a note in the log.
#include "../vcint.h"
#include "extio.h"

extern "C" int hc_make_tmp_output(VC_PDI *pdi, const char *name, int32_t *namelen, const char *ext,
                                  int32_t extlen, char **path, int32_t *pathlen, word) {
  if (!pdi || !name || !namelen || !path || !*path || !pathlen) return WCEBDPTR;
  // The member path first, without ".lck", to see whether it is a link.
  char member[VC_PATHBUF];
  char *mp = member;
  int32_t mlen = 0;
  int rc = hc_build_path(pdi->path, pdi->pathlen, name, *namelen, ext, extlen, &mp, &mlen,
                         nullptr, nullptr);
  if (rc) return rc;
  char target[VC_PATHBUF];
  int32_t tlen = 0;
  if (hc_followlink(member, mlen, target, &tlen) == 0) {
    if (tlen + 4 >= VC_PATHBUF) return 4100;
    memcpy(*path, target, (size_t)tlen);
    memcpy(*path + tlen, ".lck", 5);
    *pathlen = tlen + 4;
    if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG))
      f("NOTE: Following symbolic link, temporary output file is %*s", (word)*pathlen, qw(*path));
    return 0;
  }
  if (mlen + 4 >= VC_PATHBUF) return 4100;
  memcpy(*path, member, (size_t)mlen);
  memcpy(*path + mlen, ".lck", 5);
  *pathlen = mlen + 4;
  return 0;
}
