// The file-system extension "znelm" of the stand-in kernel library: opens
// files with their lock and closes them, with removal on request.
//
// A lock is an open-file-description lock (F_OFD_SETLK) on the whole file:
// shared for kernel lock mode 1, exclusive for 2, none for 0; the markers 8
// (share bit) and 16 (chosen by the file services) are only recorded. Open
// file descriptions are distinct for every open, so two opens in this process
// conflict just as opens in two processes do. A lock that cannot be had ends
// the open with ZN_ELM_ELOCKED, unless the request's lock flags ask to go on
// (0x24, or 0x20 while the configuration value "FILELOCKS" begins with C):
// then the file object comes back with error 22 beside it.
//
// An output open that truncates takes its lock before it truncates, so that
// an open refused by another holder's lock never empties that holder's file.
//
// Log (ZNTEST_LOG): "elm_open [PATH] mode M flags 0xF status 0xS error E"
// and "elm_close [PATH] discard D status 0xS error E". Test hook names:
// "elm_open" (fails with error 5), "elm_lock" (the lock is held elsewhere),
// "elm_close" (fails with error 5, the file is still closed and released),
// "elm_emfile" (fails with error 24, too many open files). A truncating open
// empties only a regular file; on a device it goes on as the host's own
// truncating open does.
#include "zn_private.h"
#include <sys/stat.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

const char ELM_TAG[4] = {'Z', 'N', 'E', 'L'};
const char FILE_TAG[4] = {'Z', 'N', 'F', 'L'};

struct elm_ext {
  zn_extension pub;
  zn_elm_ops ops;
};

struct elm_file {
  zn_file pub;    // words 0-3
  word fdrec[2];  // word 0 the descriptor (pub.fdrec points here)
  char *path;     // the path as opened, for the log and removal
};

elm_ext *elm_of(zn_extension *x) {
  return x && !memcmp(x->head.tag, ELM_TAG, 4) ? (elm_ext *)x : nullptr;
}
elm_file *file_of(zn_file *f) {
  return f && !memcmp(f->tag, FILE_TAG, 4) ? (elm_file *)f : nullptr;
}

// True when "FILELOCKS" is set and begins with C (CONTINUE).
bool filelocks_continue(zn_handle *h) {
  zn_char32 name[10], value[16];
  int n = zn_c32(name, 10, "FILELOCKS");
  uint32_t size = sizeof value;
  if (zn_config_get(h, name, n, ZN_CFG_STR32, value, &size) != 0 || size < 4) return false;
  return value[0] == 'C' || value[0] == 'c';
}

// The 32-bit path in the host encoding of file names, zero terminated, from
// malloc; null when it cannot be converted.
char *narrow_path(zn_handle *h, const zn_char32 *path, int32_t len) {
  if (!path || len <= 0 || len > 65536) return nullptr;
  for (int32_t i = 0; i < len; i++)
    if (path[i] == 0) return nullptr;
  zn_converter *c = zn_converter_create(h, ZN_ENC_CHAR32, ZN_ENC_HOST);
  if (!c) return nullptr;
  uint32_t room = (uint32_t)len * 4 + 1, written = 0;
  char *out = (char *)malloc(room);
  int rc = out ? c->convert(c, path, (uint32_t)len * 4, out, room - 1, &written, 0) : -1;
  c->head.destroy(c);
  if (rc != 0) {  // a character without a byte in the host encoding names no file of ours
    free(out);
    return nullptr;
  }
  out[written] = 0;
  return out;
}

int file_close(zn_file *f, word *req, int zero);

int elm_release(void *obj) {
  elm_ext *x = elm_of((zn_extension *)obj);
  if (!x) return (int)ZN_BADARG;
  zn_log("extension_release [znelm]");
  memset(x->pub.head.tag, 0, 4);
  free(x);
  return 0;
}

zn_file *elm_open(zn_extension *xx, zn_elm_open_req *req, int one, int lockmode, int zero, int *status) {
  (void)one;
  (void)zero;
  elm_ext *x = elm_of(xx);
  if (!status) return nullptr;
  *status = (int)ZN_BADARG;
  if (!x || !req) return nullptr;
  zn_handle *h = x->pub.head.handle;
  req->error = 0;
  req->holder = nullptr;
  char *path = narrow_path(h, req->path, req->pathlen);
  if (!path) {
    req->error = EINVAL;
    *status = (int)ZN_ELM_EFAIL;
    zn_log("elm_open [] mode %d flags 0x%x status 0x%x error %d", lockmode, (unsigned)req->oflags,
           (unsigned)*status, req->error);
    return nullptr;
  }
  int kind = lockmode & 3;
  int fd = -1;
  elm_file *f = nullptr;
  if (zn_hook_fail("elm_open")) {
    req->error = EIO;
    *status = (int)ZN_ELM_EFAIL;
    goto done;
  }
  if (zn_hook_fail("elm_emfile")) {
    req->error = EMFILE;
    *status = (int)ZN_ELM_EFAIL;
    goto done;
  }
  if (kind == 3) {
    req->error = EINVAL;
    *status = (int)ZN_ELM_EFAIL;
    goto done;
  }
  {
    int flags = req->oflags;
    bool trunc = (flags & O_TRUNC) && kind != ZN_LOCK_NONE;
    if (trunc) flags &= ~O_TRUNC;
    fd = open(path, flags | O_CLOEXEC, (mode_t)(req->create_mode ? req->create_mode : 0666));
    if (fd < 0) {
      req->error = errno;
      *status = (int)ZN_ELM_EFAIL;
      goto done;
    }
    if (kind != ZN_LOCK_NONE) {
      struct flock fl;
      memset(&fl, 0, sizeof fl);
      fl.l_type = kind == ZN_LOCK_SHARED ? F_RDLCK : F_WRLCK;
      fl.l_whence = SEEK_SET;
      int lrc = zn_hook_fail("elm_lock") ? (errno = EAGAIN, -1) : fcntl(fd, F_OFD_SETLK, &fl);
      if (lrc != 0) {
        int e = errno;
        bool conflict = e == EAGAIN || e == EACCES;
        bool goon = (req->lockflags & ZN_ELM_GOON) &&
                    ((req->lockflags & ZN_ELM_GOON_CONT) || filelocks_continue(h));
        if (!goon) {
          close(fd);
          fd = -1;
          if (conflict) {
            req->holder = "another process";
            *status = (int)ZN_ELM_ELOCKED;
          } else {
            req->error = e;
            *status = (int)ZN_ELM_EFAIL;
          }
          goto done;
        }
        // Going on without the lock: the file is used as it is, not truncated.
        req->error = EINVAL;
        trunc = false;
      }
    }
    // Only a regular file is emptied: on a device or FIFO truncation means
    // nothing, as the host's own O_TRUNC ignores it there.
    struct stat st;
    if (trunc && fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) trunc = false;
    if (trunc && ftruncate(fd, 0) != 0) {
      req->error = errno;
      *status = (int)ZN_ELM_EFAIL;
      close(fd);
      fd = -1;
      goto done;
    }
    f = (elm_file *)calloc(1, sizeof(elm_file));
    if (!f) {
      close(fd);
      fd = -1;
      req->error = ENOMEM;
      *status = (int)ZN_ELM_EFAIL;
      goto done;
    }
    memcpy(f->pub.tag, FILE_TAG, 4);
    f->pub.handle = h;
    f->pub.fdrec = f->fdrec;
    f->pub.close = file_close;
    f->fdrec[0] = (word)fd;
    f->path = path;
    path = nullptr;
    *status = 0;
  }
done:
  zn_log("elm_open [%s] mode %d flags 0x%x status 0x%x error %d", f ? f->path : path, lockmode,
         (unsigned)req->oflags, (unsigned)*status, req->error);
  free(path);
  return f ? &f->pub : nullptr;
}

int file_close(zn_file *ff, word *req, int zero) {
  (void)zero;
  elm_file *f = file_of(ff);
  if (!f) return (int)ZN_BADARG;
  int rc = 0, err = 0;
  bool discard = req && req[ZN_ELM_CLOSE_DISCARD] != 0;
  // Closing the descriptor, the only one on its open file description,
  // releases the lock.
  if (zn_hook_fail("elm_close")) {
    close((int)f->fdrec[0]);
    rc = (int)ZN_ELM_EFAIL;
    err = EIO;
  } else if (close((int)f->fdrec[0]) != 0) {
    rc = (int)ZN_ELM_EFAIL;
    err = errno;
  }
  if (rc == 0 && discard && unlink(f->path) != 0) {
    rc = (int)ZN_ELM_EDISCARD;
    err = errno;
  }
  if (req) req[ZN_ELM_CLOSE_ERROR] = (word)err;
  zn_log("elm_close [%s] discard %d status 0x%x error %d", f->path, discard ? 1 : 0, (unsigned)rc, err);
  memset(f->pub.tag, 0, 4);
  free(f->path);
  free(f);
  return rc;
}

}  // namespace

zn_extension *zn_elm_load(zn_handle *h) {
  elm_ext *x = (elm_ext *)calloc(1, sizeof(elm_ext));
  if (!x) return nullptr;
  memcpy(x->pub.head.tag, ELM_TAG, 4);
  x->pub.head.handle = h;
  x->pub.head.destroy = elm_release;
  x->ops.open = elm_open;
  x->pub.ops = &x->ops;
  return &x->pub;
}
