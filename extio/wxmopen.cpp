// wxmopen: opens a member of a directory for input as fixed records. The
// member's file is NAME.EXT in the first directory that has it readable, the
// extension coming from the file type's row of the extension table (a type
// not in the table is used as the extension itself, without its blanks); a
// name that already has an extension is used as given. The record length
// is word 2 of the open block. A directory found first is an error (WXEBDFIL);
// a file that cannot be read stops the search (WXENOATH).
#include "vx_small.h"
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/hxfiles.h"

namespace {
bool has_wildcard(const char *s, int n) {
  // A backslash escapes the next byte.
  for (int i = 0; i < n; i++) {
    if (s[i] == '\\') {
      i++;
      continue;
    }
    if (s[i] == '*' || s[i] == '?' || s[i] == '[') return true;
  }
  return false;
}
}  // namespace

extern "C" int wxmopen(void **handle, void *dir, const char *member, int len, const char *type,
                       const word *open) {
  if (handle) *handle = nullptr;
  VX_DCB *d = vx_dcb_find(dir);
  if (!handle || !d || !open || !member) return (int)WXSBDPTR;
  // Input is the one access kind of these forms.
  if ((open[0] & 0xF) != 1) return (int)WXEBDMOD;
  int32_t lrecl = (int32_t)open[2];
  if (lrecl <= 0 || lrecl > 32767) return (int)WXEBDDLN;
  while (len > 0 && member[len - 1] == ' ') len--;
  if (len <= 0 || len > 255) return (int)WXEBDPNM;
  char name[256];
  memcpy(name, member, (size_t)len);
  char ext[9];
  int elen = 0;
  if (!memchr(name, '.', (size_t)len)) {
    int32_t el = 0;
    word eflags = 0;
    if (vx_ftype_to_ext(type, ext, (int32_t)sizeof ext, &el, &eflags) == 0) {
      elen = el;
      if (eflags & VXE_LOWER)
        for (int i = 0; i < len; i++) name[i] = vx_lower(name[i]);
    } else if (type) {
      while (elen < 8 && type[elen] != ' ' && type[elen]) ext[elen] = type[elen], elen++;
    }
  }
  if (has_wildcard(name, len)) return (int)WXEBDPNM;

  VX_FILEREF *f = d->fref;
  char *path = nullptr;
  int plen = 0;
  int fd = -1;
  for (int32_t i = 0; f->paths && i < f->paths->count && fd < 0; i++) {
    const char *p = f->paths->paths[i];
    char *built = nullptr;
    int bl = 0;
    if (hx_build_path(p, (int)strlen(p), name, len, ext, elen, &built, &bl, nullptr) != 0)
      return (int)WXEBDPNM;
    int rc;
    if (!memchr(built, '\\', (size_t)bl)) {
      // One open answers what the access test, the directory test and the
      // open would: a missing file, no read access, a directory.
      fd = ::open(built, O_RDONLY | O_CLOEXEC);
      rc = fd < 0 ? errno : 0;
      struct stat st;
      if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        hx_expand_path_free(built, bl, nullptr);
        return (int)WXEBDFIL;
      }
      if (fd >= 0) vartrct(HX_TR_REF, built, nullptr);
    } else {
      // A path with escapes is tested without them, then opened as built.
      rc = hx_disk_access(built, bl, 4);
      if (rc == 0) {
        if (hx_disk_is_dir(built, bl) == 0) {
          hx_expand_path_free(built, bl, nullptr);
          return (int)WXEBDFIL;
        }
        fd = ::open(built, O_RDONLY | O_CLOEXEC);
        if (fd < 0) rc = errno;
      }
    }
    if (fd >= 0) {
      path = built, plen = bl;
      break;
    }
    hx_expand_path_free(built, bl, nullptr);
    if (rc == EACCES) return (int)WXENOATH;
  }
  if (fd < 0) return (int)WXENOFIL;

  WMPOOL *sp = d->pool;
  VX_ANCHOR *a = vx_anchor(d->reb, 1);
  VX_FCB *fcb = a ? vx_fcb_take() : nullptr;
  VX_MCB *m = fcb ? (VX_MCB *)vmalloc_handler(sp, sizeof(VX_MCB), WM_ZERO) : nullptr;
  // Whole records read ahead: as many as fill 4,096 bytes, at least one.
  int32_t cap = lrecl < 4096 ? 4096 / lrecl * lrecl : lrecl;
  uint8_t *buf = m ? (uint8_t *)vmalloc_handler(sp, (uint32_t)cap, 0) : nullptr;
  if (!buf) {
    if (m) vmfree_handler(sp, m, sizeof(VX_MCB), 0);
    if (fcb) vx_fcb_give(fcb);
    ::close(fd);
    hx_expand_path_free(path, plen, nullptr);
    return (int)W_ENOMEM;
  }
  // The member FCB: its eye-catcher, fileref, environment and settings;
  // the record itself is read through the member record.
  qel_eye_set(fcb->eye, "VX_MCB\0", 8);
  fcb->host.fd = fd;
  fcb->fref = f;
  fcb->files = f->paths;
  fcb->reb = d->reb;
  fcb->pool = sp;
  fcb->devid = VXD_DISK;
  fcb->recfm = VXR_F | VXR_800;
  fcb->omode = open[0];
  fcb->lrecl = fcb->lreclb = lrecl;
  fcb->member = m;
  m->dcb = d;
  m->fd = fd;
  m->lrecl = lrecl;
  m->omode = (int32_t)open[0];
  m->buffer = buf;
  m->bufcap = cap;
  m->path = path;
  m->pathlen = plen;
  m->dirnext = d->members;
  d->members = fcb;
  vx_push(a->fcbs, fcb);
  f->opens++;
  *handle = fcb;
  return 0;
}
