// vurrqst: asks the user. A selection is answered by the emulated attention
// response while the task manager holds one; otherwise the display image's
// requestor takes the question when it installed one; otherwise it is asked
// on the terminal in line mode. Kinds: 0 a choice of the text's lettered
// choices (the result is the choice's index), 1 and 2 a message to
// acknowledge, 3 a text reply, 4 a hidden text reply (the result is the
// reply's length). A hidden reply is never echoed, logged or traced, and
// echo is switched back on at every exit of a hidden read.
#include "vuint.h"
#include "supervisor.h"
#include "tasks.h"

namespace {

// The task manager holds an emulated attention response: the response the
// emulated Ctrl-C raised attention with, until a request takes it.
bool cntlc_held() {
  WTTGCB *tg = v_global_gcb_anchor ? vt_tgcb() : nullptr;
  return tg && tg->hs.cntlc.resp != 0;
}

bool terminal_on() { return vu_option_on("TERMINAL", true); }

bool background() {
  VAGC *a = vagc_area();
  return a && (a->hostflags & VAGC9_BACKGROUND);
}

bool say(const char *s, int32_t n) { return WriteTerm(s, n) == n; }
bool say(const char *s) { return s ? say(s, (int32_t)strlen(s)) : true; }

// The display image's requestor, with the running task's display-call
// count (its hold count) raised around the call: a deletion requested
// meanwhile is carried out when the count is back to 0, else pending task
// signals are delivered then.
wrcode dialog(VUGCB *d, int32_t kind, const char *text, const char *title, char *reply,
              int32_t *result, int32_t size) {
  vt_hold();
  wrcode rc = (wrcode)d->request(kind, text, title, reply, result, size);
  vt_unhold();
  return rc;
}

wrcode line_mode(VUGCB *d, int32_t kind, const char *text, char *reply, int32_t *result,
                 int32_t size) {
  char out[VU_TOTAL + 2 * VU_LINE + 4 * VU_CHOICES + 8];
  char letters[VU_CHOICES];
  int32_t nchoices = 0;
  int32_t n = vu_format_request(kind, text, out, (int32_t)sizeof out, letters, &nchoices);
  // A selection without choices could never be answered.
  if (kind == 0 && nchoices == 0) return VU_EREQUEST;
  for (;;) {
    if (!say(out, n)) return VU_EREQUEST;
    if (kind == 0) {
      say(d->prompt);
      char r[VU_REPLY + 1];
      int32_t k = vu_get_reply(r, VU_REPLY);
      if (k < 0) return VU_EREQUEST;
      if (k == 0) continue;
      char c = r[0];
      if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
      for (int32_t i = 0; i < nchoices; i++)
        if (letters[i] == c) {
          *result = i;
          return 0;
        }
      vursnd(-1, -1);
      say(d->invalid);
      continue;
    }
    if (kind == 1 || kind == 2) {
      *result = 0;
      char r[VU_REPLY + 1];
      vu_get_reply(r, VU_REPLY);
      return 0;
    }
    if (kind == 3) {
      int32_t k = vu_get_reply(reply, size);
      if (k < 0) return VU_EREQUEST;
      *result = k;
      return 0;
    }
    // kind 4: the reply is read with echo off; echo comes back whatever
    // the read gives.
    SetTermEcho(0);
    d->termmode = VU_HIDDEN;
    int32_t k = vu_get_reply(reply, size);
    SetTermEcho(1);
    d->termmode = 0;
    if (k < 0) return VU_EREQUEST;
    *result = k;
    return 0;
  }
}

}  // namespace

extern "C" wrcode vurrqst(int32_t kind, const char *text, const char *title, char *reply,
                          int32_t *result, int32_t size) {
  int32_t lresult = 0;
  char lreply[1] = {0};
  if (!text) text = "";
  if (!reply) {
    reply = lreply;
    size = 1;
  }
  if (!result) result = &lresult;
  if (kind < 0 || kind > 4) return VU_EREQUEST;
  VUGCB *d = vu_gcb();
  bool held = cntlc_held();
  if (kind == 0 && held) return vt_cntlc_req(kind, text, title, reply, result);
  if (kind != 2 && d && d->request && !held)
    return dialog(d, kind, text, title, reply, result, size);
  if (!d || !terminal_on()) return VU_EREQUEST;
  if (background()) {
    if (kind == 1 || kind == 2) *result = 0;
    return VU_EREQUEST;
  }
  vursnd(-1, -1);
  // A question asked while a hidden reply is being read shows its echo.
  bool was_hidden = d->termmode == VU_HIDDEN;
  if (was_hidden) SetTermEcho(1);
  wrcode rc = line_mode(d, kind, text, reply, result, size);
  if (was_hidden) {
    SetTermEcho(0);
    d->termmode = VU_HIDDEN;
  }
  return rc;
}
