/* The message statement of QELXKERN: "msg C N" reads message N of component
   C from the message library into the task's message buffer (wkread, slot
   95); "msg C N ROOM" reads it into a buffer of ROOM bytes of its own
   (wkrread, slot 96, for the current run environment). "msginfo C" gives
   the number of messages of component C (wkinfo, slot 94). "msgopen" lists
   the message files (NAME.msg) the process has open, in name order, from
   its descriptors. */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include "image.h"
#include "qelxnum.h"
#include "qxmsg.h"

enum { S_WKINFO = 94, S_WKREAD = 95, S_WKRREAD = 96 };

static void st_msginfo(char *rest) {
  char *e = NULL;
  long c = strtol(rest, &e, 10);
  if (e == rest || *e) {
    logf_line("msginfo: bad statement: %s", rest);
    return;
  }
  int32_t count = 0;
  int rc = QI_SVC(int (*)(int32_t, int32_t *), S_WKINFO)((int32_t)c, &count);
  logf_line("msginfo %ld: %08X %d", c, (unsigned)rc, (int)count);
}

static void st_msg(char *rest) {
  long c = 0, n = 0, room = -1;
  char *p = rest, *e = NULL;
  c = strtol(p, &e, 10);
  if (e == p) goto bad;
  p = e;
  n = strtol(p, &e, 10);
  if (e == p) goto bad;
  p = e;
  while (*p == ' ') p++;
  if (*p) {
    room = strtol(p, &e, 10);
    if (e == p || *e || room < 0 || room > 4096) goto bad;
  }
  {
    static char own[4096];
    char *text = NULL;
    int32_t len = 0;
    int rc;
    if (room < 0) {
      rc = QI_SVC(int (*)(int32_t, int32_t, char **, int32_t *), S_WKREAD)((int32_t)c, (int32_t)n, &text, &len);
    } else {
      text = own;
      len = (int32_t)room;
      rc = QI_SVC(int (*)(int32_t, int32_t, char **, int32_t *, void *), S_WKRREAD)((int32_t)c, (int32_t)n, &text,
                                                                                   &len, NULL);
    }
    if (!text || len < 0) len = 0;
    logf_line("msg %ld %ld: %08X %.*s", c, n, (unsigned)rc, (int)len, text ? text : "");
  }
  return;
bad:
  logf_line("msg: bad statement: %s", rest);
}

static int by_name(const void *a, const void *b) { return strcmp((const char *)a, (const char *)b); }

static void st_msgopen(void) {
  char names[32][64];
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  for (struct dirent *e; d && (e = readdir(d));) {
    char link[300], target[512];
    snprintf(link, sizeof link, "/proc/self/fd/%s", e->d_name);
    ssize_t k = readlink(link, target, sizeof target - 1);
    if (k <= 4) continue;
    target[k] = 0;
    if (strcmp(target + k - 4, ".msg") != 0) continue;
    const char *base = strrchr(target, '/');
    base = base ? base + 1 : target;
    if (n < 32) snprintf(names[n++], sizeof names[0], "%.63s", base);
  }
  if (d) closedir(d);
  qsort(names, (size_t)n, sizeof names[0], by_name);
  char line[32 * 65 + 16] = "msgopen:";
  for (int i = 0; i < n; i++) strcat(line, " "), strcat(line, names[i]);
  logf_line("%s", line);
}

int qx_msg(const char *verb, char *rest) {
  if (strcmp(verb, "msg") == 0) st_msg(rest);
  else if (strcmp(verb, "msgopen") == 0) st_msgopen();
  else if (strcmp(verb, "msginfo") == 0) st_msginfo(rest);
  else return 0;
  return 1;
}
