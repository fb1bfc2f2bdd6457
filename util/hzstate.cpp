// The child-process manager's state and its shared routines.
#include "hzlocal.h"
#include <errno.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts child processes, takes their exit status and copies their output to the log, around one
// state record shared through hz_state. hz_look asks for a status without blocking and stores it
// in a ring, because the system hands out an ended child's status only once. Output runs from
// hz_drain_fd through hz_lines_feed, which joins the pieces into lines; hz_lines_end must follow
// the last feed to write an unfinished line and the closing message. Descriptors open at process
// start are recorded before main, so that hz_spawn can leave them open in the child.
static HZ_STATE state;

HZ_STATE *hz_state() { return &state; }

WTREB *hz_main_reb() {
  WTTGCB *tg = v_global_gcb_anchor ? vt_tgcb() : nullptr;
  WTTCB *m = tg ? tg->maintask : nullptr;
  return m ? m->curreb : nullptr;
}

WMPOOL *hz_main_pool() {
  WTREB *r = hz_main_reb();
  if (r && r->pool) return r->pool;
  return v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
}

int32_t hz_seq() {
  WTTCB *t = v_global_gcb_anchor && vt_tgcb() ? ht_get_thread_tcb() : nullptr;
  return t ? (int32_t)t->seq : -1;
}

// The entries form a ring: once HZ_NREAPED statuses are stored, the next one overwrites the oldest
// slot.
void hz_reaped_add(int32_t pid, int32_t raw) {
  HZ_REAPED &r = state.reaped[state.nextreaped];
  r.pid = pid;
  r.raw = raw;
  state.nextreaped = (state.nextreaped + 1) % HZ_NREAPED;
}

bool hz_reaped_find(int32_t pid, int32_t *raw) {
  // A pid of 0 marks a free slot, so a search for 0 would match one.
  if (pid <= 0) return false;
  for (int i = 0; i < HZ_NREAPED; i++)
    if (state.reaped[i].pid == pid) {
      if (raw) *raw = state.reaped[i].raw;
      return true;
    }
  return false;
}

void hz_reaped_forget(int32_t pid) {
  for (int i = 0; i < HZ_NREAPED; i++)
    if (state.reaped[i].pid == pid) state.reaped[i].pid = 0;
}

// Returns 1 with the raw wait status when the child has ended, 0 while it runs, and -1 with errno
// set otherwise.
int hz_look(int32_t pid, int32_t *raw) {
  if (pid <= 0) {
    errno = ECHILD;
    return -1;
  }
  int st = 0;
  pid_t r;
  do r = waitpid((pid_t)pid, &st, WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r == (pid_t)pid) {
    *raw = st;
    hz_reaped_add(pid, st);
    return 1;
  }
  if (r == 0) return 0;
  // ECHILD may only mean that an earlier call took the status, so the ring is asked before the
  // failure is reported. The search leaves errno alone, and callers can still test it for ECHILD.
  if (errno == ECHILD && hz_reaped_find(pid, raw)) return 1;
  return -1;
}

void hz_msg26(WTREB *env, int32_t num, const char *insert) {
  yp_logh_fn log = yp_slot<yp_logh_fn>(YP_SLOGH);
  if (!log) return;
  char buf[200];
  char *p = buf;
  // One byte is held back for the terminator stored at buf[len].
  int32_t len = (int32_t)sizeof buf - 1;
  if (wkrread(HZ_MSGCOMP, num, &p, &len, env) != 0 || len <= 0 || p != buf) return;
  buf[len] = 0;
  log(env, buf, insert ? insert : "");
}

void hz_msg12(int32_t num, word a, word b, word c) {
  yp_mlog_fn log = yp_slot<yp_mlog_fn>(YP_SMLOG);
  if (log) log(HZ_MSGCOMP, num, a, b, c);
}

// The allocation is n + 1 bytes, and hz_strfree computes the same size from n, so the caller must
// keep the length.
char *hz_strdup(WMPOOL *pool, const char *s, int32_t n) {
  if (!pool || n < 0) return nullptr;
  char *c = (char *)vmalloc_handler(pool, (uint32_t)n + 1, 0);
  if (!c) return nullptr;
  if (n) memcpy(c, s, (size_t)n);
  c[n] = 0;
  return c;
}

void hz_strfree(WMPOOL *pool, char *s, int32_t n) {
  if (pool && s) vmfree_handler(pool, s, (uint32_t)n + 1, 0);
}

static void heading(HZ_LINES *l, int32_t num) {
  yp_mlogh_fn m = yp_slot<yp_mlogh_fn>(YP_SMLOGH);
  if (m) m(l->env, HZ_MSGCOMP, num, l->name ? l->name : "");
}

static void line_out(HZ_LINES *l, const char *fmt, const char *a, const char *b) {
  if (!l->headed) {
    heading(l, 165);
    l->headed = 1;
  }
  yp_logh_fn log = yp_slot<yp_logh_fn>(YP_SLOGH);
  if (log) log(l->env, fmt, a, b);
}

// False on the event and idle tasks, and where no task is known; hzwait then polls with sleeps
// instead of waiting on a posted record.
bool hz_may_wait() {
  WTTGCB *tg = v_global_gcb_anchor ? vt_tgcb() : nullptr;
  WTTCB *t = tg ? ht_get_thread_tcb() : nullptr;
  return t && t != tg->eventtask && t != tg->idletask;
}

// The bytes of one read of at most 255 bytes, as the log copy reads them.
static void feed_piece(HZ_LINES *l, const char *p, int32_t n) {
  char line[256];
  const char *end = p + n;
  for (const char *nl; (nl = (const char *)memchr(p, '\n', (size_t)(end - p)));) {
    int32_t k = (int32_t)(nl - p);
    memcpy(line, p, (size_t)k);
    line[k] = 0;
    // The start of this line may have come with earlier pieces, so the kept text is printed in
    // front of it and then emptied.
    l->kept[l->keptlen] = 0;
    line_out(l, "> %s%s", l->kept, line);
    l->keptlen = 0;
    p = nl + 1;
  }
  int32_t rest = (int32_t)(end - p);
  if (rest <= 0) return;
  // Keeps keptlen at 255 or less, which leaves index 255 for the terminator. With 200 bytes kept
  // and 56 arriving, the sum is 256, so the 200 go out as a line of their own and the 56 are kept.
  if (l->keptlen + rest >= 256) {
    l->kept[l->keptlen] = 0;
    line_out(l, "> %s%s", l->kept, "");
    l->keptlen = 0;
  }
  memcpy(l->kept + l->keptlen, p, (size_t)rest);
  l->keptlen += rest;
}

void hz_lines_feed(HZ_LINES *l, const char *buf, int32_t n) {
  while (n > 0) {
    // 600 bytes go on as 255, 255 and 90, so that a piece and its terminator fit feed_piece's
    // 256-byte line.
    int32_t take = n < 255 ? n : 255;
    feed_piece(l, buf, take);
    buf += take;
    n -= take;
  }
}

void hz_lines_end(HZ_LINES *l) {
  if (l->keptlen > 0) {
    l->kept[l->keptlen] = 0;
    line_out(l, "%s", l->kept, "");
    l->keptlen = 0;
  }
  heading(l, l->headed ? 166 : 164);
}

// Returns 1 when the descriptor is finished (end of file, a read error or a negative fd) and 0
// when it is empty for now and should be drained again later.
int hz_drain_fd(int fd, HZ_LINES *l, int32_t *got) {
  if (got) *got = 0;
  if (fd < 0) return 1;
  int fl = fcntl(fd, F_GETFL);
  // Without O_NONBLOCK the read after the last available byte would block until the child wrote
  // more or closed its end.
  if (fl >= 0 && !(fl & O_NONBLOCK)) fcntl(fd, F_SETFL, fl | O_NONBLOCK);
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      if (got) *got += (int32_t)n;
      hz_lines_feed(l, buf, (int32_t)n);
      continue;
    }
    if (n == 0) return 1;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return 1;
  }
}

// The descriptors above 2 open when the process started (read before main).
enum : int { START_FDS = 1024 };
// One bit per descriptor: 19 is bit 3 of byte 2.
static uint8_t start_fd[START_FDS / 8];
// The list of /proc/self/fd is a handful of system calls; probing every
// descriptor number with fcntl (the fallback where /proc is not mounted)
// costs a thousand at every start.
__attribute__((constructor)) static void note_start_fds() {
  if (DIR *d = opendir("/proc/self/fd")) {
    int self = dirfd(d);
    while (dirent *e = readdir(d)) {
      if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
      int fd = atoi(e->d_name);
      if (fd > 2 && fd != self && fd < START_FDS) start_fd[fd / 8] |= (uint8_t)(1u << (fd % 8));
    }
    closedir(d);
    return;
  }
  for (int fd = 3; fd < START_FDS; fd++)
    if (fcntl(fd, F_GETFD) >= 0) start_fd[fd / 8] |= (uint8_t)(1u << (fd % 8));
}
static bool open_at_start(int fd) { return fd < START_FDS && (start_fd[fd / 8] & (1u << (fd % 8))); }

int hz_fds_to_close(int *out, int room) {
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  if (!d) {
    for (int fd = 3; fd < START_FDS && n < room; fd++)
      if (!open_at_start(fd) && fcntl(fd, F_GETFD) >= 0) out[n++] = fd;
    return n;
  }
  int self = dirfd(d);
  for (dirent *e; (e = readdir(d)) && n < room;) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    int fd = atoi(e->d_name);
    // The descriptor of the directory listing itself is left out, as closedir ends it before the
    // caller uses the list.
    if (fd > 2 && fd != self && !open_at_start(fd)) out[n++] = fd;
  }
  closedir(d);
  return n;
}

static bool any_start_fds() {
  for (uint8_t b : start_fd)
    if (b) return true;
  return false;
}

// Returns 0 or an error number, not -1 with errno. A negative in or out leaves that standard
// descriptor as inherited.
int hz_spawn(pid_t *pid, bool search, const char *path, char *const argv[], char *const envp[], int in, int out) {
  posix_spawnattr_t at;
  posix_spawn_file_actions_t fa;
  if (posix_spawnattr_init(&at) != 0) return ENOMEM;
  if (posix_spawn_file_actions_init(&fa) != 0) {
    posix_spawnattr_destroy(&at);
    return ENOMEM;
  }
  sigset_t none, caught;
  sigemptyset(&none);
  sigemptyset(&caught);
  // Every signal with a handler gets its default action in the child.
  for (int s = 1; s < NSIG; s++) {
    struct sigaction cur;
    if (sigaction(s, nullptr, &cur) == 0 && cur.sa_handler != SIG_DFL && cur.sa_handler != SIG_IGN)
      sigaddset(&caught, s);
  }
  posix_spawnattr_setsigdefault(&at, &caught);
  // The empty mask keeps the child from inheriting signals blocked on the calling thread.
  posix_spawnattr_setsigmask(&at, &none);
  posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  int rc = 0;
  if (in >= 0) rc |= posix_spawn_file_actions_adddup2(&fa, in, 0);
  if (out >= 0) {
    rc |= posix_spawn_file_actions_adddup2(&fa, out, 1);
    rc |= posix_spawn_file_actions_adddup2(&fa, out, 2);
  }
  // File actions run in the order added, so the copies to 0, 1 and 2 are made before their sources
  // are closed. With nothing to preserve, one action closes everything from 3 up.
  if (!any_start_fds()) {
    rc |= posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  } else {
    static int list[HZ_MAXCLOSE];  // the task world runs one start at a time
    int n = hz_fds_to_close(list, HZ_MAXCLOSE);
    for (int i = 0; i < n; i++) rc |= posix_spawn_file_actions_addclose(&fa, list[i]);
  }
  // The combined rc only tells whether some action could not be added; its bits are no usable
  // error number, hence ENOMEM.
  if (rc == 0) rc = (search ? posix_spawnp : posix_spawn)(pid, path, &fa, &at, argv, envp);
  else rc = ENOMEM;
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&at);
  return rc;
}
