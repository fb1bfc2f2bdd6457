/* The message statement of QELXKERN: "msg C N" reads message N of component
   C from the message library into the task's message buffer (wkread, slot
   95); "msg C N ROOM" reads it into a buffer of ROOM bytes of its own
   (wkrread, slot 96, for the current run environment). */
#include <stdio.h>
#include <stdlib.h>
#include "image.h"
#include "qelxnum.h"
#include "qxmsg.h"

enum { S_WKREAD = 95, S_WKRREAD = 96 };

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

int qx_msg(const char *verb, char *rest) {
  if (strcmp(verb, "msg") != 0) return 0;
  st_msg(rest);
  return 1;
}
