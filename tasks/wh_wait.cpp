// Task wait records and wait registrations: every pending receive or select
// of a task is a record in one of its ten slots, registered on the queues it
// waits for; a delivery counts events and posts the record's ECB.
#include "whlocal.h"

// Tracks a task's pending receives and selects from registration to posting. whgtskw supplies a
// record, and wh_add_recv_wait or wh_add_slct_wait fills it and links registrations to it on the
// queues. whpoke and whflush walk those lists and hand each record to whpost, which decides
// whether the wait is over. The outstanding field counts registrations still pointing at a record,
// so a detached record is freed only when it reaches zero.
void wh_free_record(WHTWAIT *r) {
  if (r && r->state == WHW_DETACHED && r->outstanding == 0) wh_free(r, sizeof *r);
}

WHTWAIT *whgtskw(WHTASK *tb) {
  int posted = -1;
  for (int i = 0; i < WH_TWAITS; i++) {
    WHTWAIT *r = tb->waits[i];
    if (!r) {
      r = static_cast<WHTWAIT *>(wh_alloc(sizeof(WHTWAIT)));
      // The allocation may have let another wait of the task fill the slot.
      if (r && tb->waits[i]) {
        wh_free(r, sizeof *r);
        continue;
      }
      if (r) r->state = WHW_DONE;
      tb->waits[i] = r;
      return r;
    }
    if (r->state == WHW_DONE) {
      memset(r, 0, sizeof *r);
      r->state = WHW_DONE;
      return r;
    }
    // A posted record still has registrations pointing at it, so it is only a fallback when no
    // slot is empty or done.
    if (r->state == WHW_POSTED && posted < 0) posted = i;
  }
  if (posted < 0) return nullptr;
  WHTWAIT *old = tb->waits[posted];
  auto *r = static_cast<WHTWAIT *>(wh_alloc(sizeof(WHTWAIT)));
  if (!r) return nullptr;
  // Leftover registrations still point at the old record. Detaching it lets whichever list walk
  // removes the last one free it.
  old->state = WHW_DETACHED;
  wh_free_record(old);
  r->state = WHW_DONE;
  tb->waits[posted] = r;
  return r;
}

void wh_slct_rewrite(word n, word *handles, word flags, wrcode *code) {
  bool zeroed = false;
  for (word i = 0; i < n; i++) {
    if (!handles[i]) continue;
    WHHANDLE *h = whvqhnd(handles[i]);
    bool valid = h && (h->mode & WHO_RECV);
    // After an error code, valid handles stay even when nothing is ready; after code 0 only ready
    // ones stay.
    if (*code != 0 ? !valid : !(valid && whvalmg(h))) {
      handles[i] = 0;
      zeroed = true;
    }
  }
  if (*code == 0) *code = (flags & WHF_ALL) && zeroed ? WHWSOME : 0;
}

// Returns 0 while the wait goes on and the registration must stay linked, nonzero when the caller
// must unlink it. With needed 2 and outstanding 2, the first delivery leaves needed 1 and returns
// 0; the second posts and leaves outstanding 1, state posted; removing the last registration makes
// the record done. A nonzero code ends the wait at once, whatever needed says.
int whpost(WHTWAIT *r, wrcode code) {
  switch (r->state) {
    case WHW_WAITING:
      if (code == 0 && r->needed > 1) {
        r->needed--;
        return 0;
      }
      if (code == 0) r->needed = 0;
      if (r->outstanding) r->outstanding--;
      r->state = r->outstanding ? WHW_POSTED : WHW_DONE;
      if (r->select) wh_slct_rewrite(r->n, r->harray, r->flags, &code);
      if (r->ecb) wtgpost(r->ecb, code);
      return 1;
    case WHW_POSTED:
      if (r->outstanding) r->outstanding--;
      if (!r->outstanding) r->state = WHW_DONE;
      return 2;
    default:
      if (r->outstanding) r->outstanding--;
      return 2;
  }
}

void whpoke(WHQUEUE *q, wrcode code) {
  WHREG **link = &q->slct;
  while (WHREG *g = *link) {
    WHTWAIT *r = g->rec;
    if (whpost(r, code) != 0) {
      *link = g->next;
      // Must follow whpost, which drops the outstanding count this tests.
      wh_free_record(r);
      wh_free(g, sizeof *g);
    } else {
      link = &g->next;
    }
  }
}

void whflush(WHQUEUE *q, bool receive, wrcode code, word handle) {
  WHREG **link = receive ? &q->rfirst : &q->slct;
  WHREG *prev = nullptr;
  while (WHREG *g = *link) {
    // Handle 0 matches every registration, as when the whole queue goes.
    if (handle && g->handle != handle) {
      prev = g;
      link = &g->next;
      continue;
    }
    *link = g->next;
    // wh_add_recv_wait appends through rlast, so it must step back to the last kept registration,
    // or null.
    if (receive && q->rlast == g) q->rlast = prev;
    WHTWAIT *r = g->rec;
    whpost(r, code);
    wh_free_record(r);
    wh_free(g, sizeof *g);
  }
}

int wh_add_recv_wait(WHHANDLE *h, WHDESC *d, word flags, WTECB *ecb) {
  word value = h->value;
  WTTCB *self = vt_running();
  WHTASK *tb = whglcb(self);
  if (!tb) return W_ENOMEM;
  auto *g = static_cast<WHREG *>(wh_alloc(sizeof(WHREG), 0));
  if (!g) return W_ENOMEM;
  WHTWAIT *r = whgtskw(tb);
  if (!r) {
    wh_free(g, sizeof *g);
    return W_ENOMEM;
  }
  // The allocations above may have let the handle be closed, so it is looked up again by value.
  if (!(h = whvqhnd(value))) {
    wh_free(g, sizeof *g);
    r->state = WHW_DONE;
    return WHEBDHND;
  }
  r->ecb = ecb;
  r->desc = d;
  r->flags = flags;
  r->outstanding = 1;
  r->needed = 1;
  r->select = 0;
  r->state = WHW_WAITING;
  g->handle = value;
  g->task = self;
  g->rec = r;
  g->next = nullptr;
  WHQUEUE *q = h->queue;
  if (q->rlast) q->rlast->next = g;
  else q->rfirst = g;
  q->rlast = g;
  return 0;
}

// Takes the record's registrations off the select lists again.
static void unregister(WHTWAIT *r, word n, const word *values) {
  for (word i = 0; i < n; i++) {
    WHHANDLE *h = whvqhnd(values[i]);
    if (!h) continue;
    WHREG **link = &h->queue->slct;
    while (WHREG *g = *link) {
      // Two handles on one queue lose both registrations in the first pass; the second finds none.
      if (g->rec == r) {
        *link = g->next;
        wh_free(g, sizeof *g);
        if (r->outstanding) r->outstanding--;
      } else {
        link = &g->next;
      }
    }
  }
}

int wh_add_slct_wait(word n, word *handles, word flags, WTECB *ecb, word needed) {
  WTTCB *self = vt_running();
  WHTASK *tb = whglcb(self);
  if (!tb) return W_ENOMEM;
  WHTWAIT *r = whgtskw(tb);
  if (!r) return W_ENOMEM;
  r->ecb = ecb;
  r->harray = handles;
  r->n = n;
  r->flags = flags;
  r->needed = needed;
  r->select = 1;
  r->state = WHW_DONE;
  WHREG *spare = nullptr;
  // One registration per handle is allocated beforehand, so the linking loop cannot run out of
  // memory halfway.
  for (word i = 0; i < n; i++) {
    auto *g = static_cast<WHREG *>(wh_alloc(sizeof(WHREG), 0));
    if (!g) {
      while (spare) {
        WHREG *x = spare;
        spare = x->next;
        wh_free(x, sizeof *x);
      }
      return W_ENOMEM;
    }
    g->next = spare;
    spare = g;
  }
  int rc = 0;
  for (word i = 0; i < n; i++) {
    WHHANDLE *h = whvqhnd(handles[i]);
    if (!h || !(h->mode & WHO_RECV)) {
      handles[i] = 0;
      rc = WHEBDHND;
      continue;
    }
    // A ready handle counts as an event already and gets no registration: three handles, needed 3,
    // one ready gives needed 2, outstanding 2.
    if (whvalmg(h)) {
      if (r->needed) r->needed--;
      continue;
    }
    WHREG *g = spare;
    spare = g->next;
    g->handle = handles[i];
    g->task = self;
    g->rec = r;
    g->next = h->queue->slct;
    h->queue->slct = g;
    r->outstanding++;
  }
  if (rc || r->needed == 0) {
    // A handle turned invalid: nothing stays registered. Every event
    // arrived meanwhile: the ECB is posted at once.
    unregister(r, n, handles);
    r->outstanding = 0;
    r->state = WHW_DONE;
    // On a bad handle the ECB stays unposted; the caller learns of it from the return code.
    if (!rc) {
      wrcode code = 0;
      wh_slct_rewrite(n, handles, flags, &code);
      if (ecb) wtgpost(ecb, code);
    }
  } else {
    r->state = WHW_WAITING;
  }
  while (spare) {
    WHREG *x = spare;
    spare = x->next;
    wh_free(x, sizeof *x);
  }
  return rc;
}
