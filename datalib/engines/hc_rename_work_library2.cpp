// hc_rename_work_library2: reuses a work directory for a work-type libref
// or, when none can be had, makes a new one (after note 17/122). A
// candidate is an entry of the WORK directory whose name begins with
// "QEL_work" and is at least 19 characters long, that is a real directory
// (never a link) of the process's user with no more permissions than
// WORKPERMS or the umask gives. Candidates are tried newest first (by
// status-change time); the first that can be locked is taken (under
// FILELOCKS NONE the first), so that a directory another live process
// holds is passed over.
#include <sys/stat.h>
#include <unistd.h>
#include "hcwork.h"

namespace {

// A candidate of the global pool.
struct HC_WRKCAND {
  HC_WRKCAND *next;
  uint32_t ctime;
  int32_t pathlen;
  char path[VC_PATHBUF];
};

void hc_free_cands(HC_WRKCAND *c) {
  while (c) {
    HC_WRKCAND *n = c->next;
    vc_give(vc_gpool(), c, sizeof *c);
    c = n;
  }
}

// Newest first: a new candidate goes before the first that is not newer.
void hc_add_cand(HC_WRKCAND **list, HC_WRKCAND *c) {
  HC_WRKCAND **at = list;
  while (*at && (*at)->ctime > c->ctime) at = &(*at)->next;
  c->next = *at;
  *at = c;
}

// A real directory of the user that is no wider open than a work
// directory of this process would be.
bool hc_cand_ok(const char *path, uint32_t uid) {
  struct stat st;
  return lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
         (st.st_mode & 0777u & ~hc_work_perms()) == 0;
}

// The WORK directory's listing opened: 0, or the code with its inserts.
int hc_open_work(WC_LIBREF *lib, const char *path, int32_t len, void **dir) {
  int rc;
  do rc = hx_disk_opendir(dir, path, len);
  while (rc == 10);
  char ref[8];
  switch (rc) {
    case 0:
      return 0;
    case 2:
      return WCENOLIB;
    case 13:
      hc_work_libref(lib, ref);
      wrmksub(1, ref, 8u);
      return WCENATHL;
    case 20: {
      hc_work_libref(lib, ref);
      word f = lib ? lib->flags : 0;
      const char *kind = (f & 0x10u) && !(f & 0x20u) ? "SEQ     " : "RANDOM  ";
      wrmksub(2, ref, 8u, kind, 8u);
      return WCEBDLIB;
    }
    default:
      hc_work_ioerror(path, len, rc > 0 ? rc : EIO);
      return WCEIOERR;
  }
}

// Reads the listing into the candidate list: 0, or the code that ends the
// search.
int hc_list_cands(void *dir, const char *path, int32_t len, HC_WRKCAND **list) {
  uint32_t uid = (uint32_t)getuid();
  char name[256];
  int nlen = 0;
  while (hx_disk_readdir(dir, name, &nlen, 0) == 0) {
    if (nlen < HC_WORK_MINNAME || memcmp(name, HC_WORK_PREFIX, HC_WORK_PREFIXLEN) != 0) continue;
    char full[VC_PATHBUF + 1];
    char *out = full;
    int flen = 0;
    int rc = hx_build_path(path, len, name, nlen, nullptr, 0, &out, &flen, nullptr);
    if (rc == 12) return W_ENOMEM;
    if (rc || flen >= VC_PATHBUF) return WCEBDPNM;
    HX_STATREC st;
    if (hx_disk_stat(full, flen, &st) != 0 || st.uid != uid || !hc_cand_ok(full, uid)) continue;
    HC_WRKCAND *c = (HC_WRKCAND *)vc_take(vc_gpool(), sizeof(HC_WRKCAND));
    if (!c) return W_ENOMEM;
    c->ctime = st.ctime;
    c->pathlen = flen;
    memcpy(c->path, full, (size_t)flen + 1);
    hc_add_cand(list, c);
  }
  return 0;
}

}  // namespace

extern "C" int hc_rename_work_library2(WC_LIBREF *lib, char *path, int32_t *len, word flags) {
  if (!path || !len || *len < 0 || *len > VC_PATHBUF) return WCEBDPNM;
  if (flags & 0x20000u) split_work(path, len);
  void *dir = nullptr;
  int rc = hc_open_work(lib, path, *len, &dir);
  if (rc) return rc;
  HC_WRKCAND *cands = nullptr;
  rc = hc_list_cands(dir, path, *len, &cands);
  hx_disk_closedir(dir);
  if (rc) {
    hc_free_cands(cands);
    return rc;
  }
  bool none = hc_work_lockmode() == VC_LOCK_NONE;
  HC_WRKCAND *taken = nullptr;
  for (HC_WRKCAND *c = cands; c && !taken; c = c->next)
    if (none || lock_work(lib, c->path, c->pathlen) == 0) taken = c;
  if (taken) {
    memcpy(path, taken->path, (size_t)taken->pathlen + 1);
    *len = taken->pathlen;
    rc = 0;
  } else {
    if (yp_mlog_fn f = yp_slot<yp_mlog_fn>(YP_SMLOG)) f(17, 122);
    rc = hhc_rename_work_library1(lib, path, len);
  }
  hc_free_cands(cands);
  return rc;
}
