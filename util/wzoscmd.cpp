// wzoscmd: runs one host command for the session. cd, setenv, pwd and umask
// change the system's own process and are carried out here when the command
// holds no ";"; anything else runs in the user's shell (SHELL, else
// "/bin/sh") with "-c", and the caller waits for its exit status. Without a
// command an interactive shell starts. The child is made with posix_spawn,
// which answers whether the shell could be started.
#include "hzlocal.h"
#include "extio.h"
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

bool word_is(const char *s, int32_t n, const char *w, bool needs_blank) {
  int32_t k = (int32_t)strlen(w);
  if (n < k || memcmp(s, w, (size_t)k) != 0) return false;
  return !needs_blank || n == k || s[k] == ' ';
}

int32_t skip_blanks(const char *s, int32_t i, int32_t n) {
  while (i < n && s[i] == ' ') i++;
  return i;
}

// cd: 0 when it was the built-in.
void builtin_cd(WTREB *env, const char *s, int32_t n, int32_t *status) {
  int32_t i = skip_blanks(s, 2, n);
  int32_t end = n;
  while (end > i && s[end - 1] == ' ') end--;
  char *path = nullptr;
  int plen = 0;
  if (end > i) {
    if (hx_expand_path(s + i, end - i, &path, &plen, nullptr) != 0 || !path) {
      char given[1024];
      int32_t g = end - i < (int32_t)sizeof given - 1 ? end - i : (int32_t)sizeof given - 1;
      memcpy(given, s + i, (size_t)g);
      given[g] = 0;
      hz_msg26(env, 40, given);
      *status = 2;
      return;
    }
  } else if (hx_expand_path("~", 1, &path, &plen, nullptr) != 0 || !path) {
    hz_msg26(env, 38, nullptr);
    *status = 2;
    return;
  }
  if (chdir(path) != 0) {
    *status = errno;
    hz_msg26(env, errno == EACCES ? 41 : 40, path);
  }
  hx_expand_path_free(path, plen, nullptr);
}

void builtin_setenv(WTREB *env, const char *s, int32_t n) {
  int32_t i = skip_blanks(s, 6, n);
  if (i >= n) {
    hz_msg26(env, 39, nullptr);
    return;
  }
  int32_t name = i;
  while (i < n && s[i] != ' ') i++;
  int32_t nlen = i - name;
  i = skip_blanks(s, i, n);
  if (i >= n) {
    hz_msg26(env, 39, nullptr);
    return;
  }
  vzosset(s + name, nlen, s + i, n - i);
}

void builtin_pwd(WTREB *env) {
  char dir[1024];
  if (!getcwd(dir, sizeof dir)) dir[0] = 0;
  hz_msg26(env, 43, dir);
}

// umask followed by a value: true when it was the built-in.
bool builtin_umask(WTREB *env, const char *s, int32_t n) {
  int32_t i = skip_blanks(s, 5, n);
  if (i >= n) return false;
  int32_t v = i;
  while (i < n && s[i] != ' ') i++;
  int32_t mask = 0;
  if (pmoct(s + v, i - v, &mask) != 0) hz_msg26(env, 177, nullptr);
  else umask((mode_t)mask);
  return true;
}

WTREB *caller_env() {
  WTTCB *t = v_global_gcb_anchor && vt_tgcb() ? ht_get_thread_tcb() : nullptr;
  return t ? t->curreb : nullptr;
}

}  // namespace

extern "C" wrcode wzoscmd(const char *cmd, int32_t len, int32_t *status) {
  int32_t dummy = 0;
  if (!status) status = &dummy;
  *status = 0;
  WTREB *env = caller_env();
  double xcmd = 1;
  if (wyrnget("XCMD", 4, 0, 0, 0, &xcmd, nullptr) == 0 && xcmd == 0) {
    hz_msg26(env, 37, nullptr);
    return W_ENOSUP;
  }
  if (!cmd || len < 0) len = 0;
  while (len > 0 && *cmd == ' ') cmd++, len--;
  WMPOOL *pool = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
  char *text = nullptr;
  if (len > 0) {
    text = hz_strdup(pool, cmd, len);
    if (!text) return W_ENOMEM;
  }
  wrcode rc = 0;
  if (text && !memchr(text, ';', (size_t)len)) {
    if (word_is(text, len, "cd", true)) {
      builtin_cd(env, text, len, status);
      hz_strfree(pool, text, len);
      return 0;
    }
    if (word_is(text, len, "setenv", false)) {
      builtin_setenv(env, text, len);
      hz_strfree(pool, text, len);
      return 0;
    }
    if (word_is(text, len, "pwd", true)) {
      builtin_pwd(env);
      hz_strfree(pool, text, len);
      return 0;
    }
    if (word_is(text, len, "umask", false) && builtin_umask(env, text, len)) {
      hz_strfree(pool, text, len);
      return 0;
    }
  }
  if (!text) {
    VUGCB *vu = vu_gcb();
    if (vu && vu->termmode == 3) {
      hz_msg26(env, 37, nullptr);
      return WZECMDER;
    }
    VAGC *va = vagc_area();
    if (va && (va->hostflags & VAGC9_BACKGROUND)) return WZECMDER;
  }
  const char *sh = getenv("SHELL");
  if (!sh || !*sh) sh = "/bin/sh";
  if (!text) {
    char m[200];
    char *mp = m;
    int32_t ml = (int32_t)sizeof m - 1;
    if (wkrread(HZ_MSGCOMP, 46, &mp, &ml, env) == 0 && ml > 0 && mp == m) {
      m[ml] = 0;
      wurdstr(m);
    }
  }
  // The child: default signal handling, an empty signal mask, descriptors 0
  // to 2 and those open at process start only, the shell searched along
  // PATH when its name holds no "/".
  char *argv[4] = {(char *)sh, nullptr, nullptr, nullptr};
  if (text) {
    argv[1] = (char *)"-c";
    argv[2] = text;
  }
  pid_t pid = -1;
  int err = hz_spawn(&pid, true, sh, argv, environ, -1, -1);
  if (err == 0) {
    zntConfigureSignals(0, ZN_SIG_CHILD_OFF);
    int raw = ht_waitforpid((int)pid);
    zntConfigureSignals(0, ZN_SIG_CHILD_ON);
    *status = (raw & 127) ? (raw | 128) : (raw >> 8) & 255;
  } else if (err == EAGAIN || err == ENOMEM) {
    hz_msg26(env, err == EAGAIN ? 44 : 45, nullptr);
    rc = WZECMDER;
  } else {
    // The shell could not be started.
    hz_msg26(env, 42, sh);
    rc = WZECMDER;
  }
  hz_strfree(pool, text, len);
  return rc;
}
