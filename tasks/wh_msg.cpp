// The message lists of a queue: positions, reading one list for a receive
// handle, copying, discarding, and serving the receive waiters after a send.
#include "whlocal.h"

namespace {

inline WHMSG *head(WHLIST *l) { return reinterpret_cast<WHMSG *>(l); }
inline bool is_head(WHLIST *l, WHMSG *m) { return m == head(l); }

void unlink(WHLIST *l, WHMSG *m) {
  if (m->prev) m->prev->next = m->next;
  else l->first = m->next;
  if (m->next) m->next->prev = m->prev;
  else l->last = m->prev;
  m->next = m->prev = nullptr;
}

void free_data(WHMSG *m) {
  if (!(m->d.flags & WHD_BYREF) && m->d.data && m->d.len) wh_free(m->d.data, m->d.len);
  m->d.data = nullptr;
}

// The positions resting on the list header and on the messages before m.
word positions_before(WHLIST *l, WHMSG *m) {
  word n = l->npos;
  for (WHMSG *x = l->first; x && x != m; x = x->next) n += x->npos;
  return n;
}

// Moves a handle's position onto another header or message.
void move_position(WHQUEUE *q, WHLIST *l, WHMSG **pos, WHMSG *to) {
  WHMSG *from = *pos;
  if (from == to) return;
  from->npos--;
  to->npos++;
  *pos = to;
  if (!is_head(l, from)) whtcur(q, l, from);
}

}  // namespace

void whtcur(WHQUEUE *q, WHLIST *l, WHMSG *m) {
  (void)q;
  if (!m || is_head(l, m) || m->inuse || m->owed || m->npos) return;
  unlink(l, m);
  free_data(m);
  wh_free(m, sizeof *m);
}

void wh_post_msg(WHMSG *m, wrcode code) {
  if (m->ecb && whvqhnd(m->sendhnd)) wtgpost(m->ecb, code);
  m->ecb = nullptr;
  m->sendhnd = 0;
  m->ecbtask = nullptr;
}

// Consumes a message: its data copy goes, it is no longer in use, and once
// it owes no reply its sender is posted and it is freed when no position
// rests on it.
static void consume(WHQUEUE *q, WHLIST *l, WHMSG *m) {
  free_data(m);
  m->inuse = 0;
  m->holder = nullptr;
  if (q->count) q->count--;
  if (m->owed) return;
  wh_post_msg(m, 0);
  whtcur(q, l, m);
}

// Discards the messages after a point of a list with a code. On a close
// the walk stops at the first message on which a position rests, and a
// message that still owes a reply stays for the reply (only its sender is
// told now); on a destroy every message goes.
void whomsg(WHQUEUE *q, WHLIST *l, WHMSG *point, wrcode code) {
  bool destroy = code == WHEQGONE;
  WHMSG *m = point->next;
  while (m) {
    WHMSG *next = m->next;
    if (!destroy && m->npos) break;
    if (m->inuse) {
      wh_post_msg(m, code);
      free_data(m);
      m->inuse = 0;
      m->holder = nullptr;
      if (q->count) q->count--;
    }
    if (destroy) {
      m->owed = 0;
      wh_post_msg(m, code);
      unlink(l, m);
      free_data(m);
      wh_free(m, sizeof *m);
    } else {
      whtcur(q, l, m);
    }
    m = next;
  }
}

bool whvalmg(WHHANDLE *h) {
  WHMSG *pos[2] = {h->upos, h->npos};
  for (WHMSG *p : pos)
    for (WHMSG *m = p ? p->next : nullptr; m; m = m->next)
      if (m->inuse && (!m->holder || m->holder == h)) return true;
  return false;
}

// Copies a message into a receive descriptor; a descriptor without a buffer
// gets one from the heap pool of the handle's owning task.
static int whcopym(WHHANDLE *h, WHMSG *m, WHDESC *d) {
  word value = h->value;
  if (m->d.flags & WHD_BYREF) {
    d->data = m->d.data;
    d->len = m->d.len;
  } else {
    word n = m->d.len;
    if (d->data) {
      if (n > d->len) n = d->len;
    } else if (n > 0) {
      WMPOOL *p = static_cast<WMPOOL *>(vtheap(h->owner));
      bool hold = !(m->d.flags & WHD_KEEP);
      if (hold) m->holder = h;
      void *buf = p ? p->alloc(p, n, WM_KEEPL) : nullptr;
      if (!whvqhnd(value)) {
        if (buf) p->free(p, buf, n, WM_KEEPL);
        return WHEBDHND;
      }
      if (hold) m->holder = nullptr;
      if (!buf) return W_ENOMEM;
      d->data = buf;
    }
    if (n) memcpy(d->data, m->d.data, n);
    d->len = n;
  }
  d->tag = m->d.tag;
  d->flags = m->d.flags;
  return 0;
}

int wh_get_message(WHHANDLE *h, WHLIST *l, WHMSG **pos, WHDESC *d, word flags, bool *got) {
  WHQUEUE *q = h->queue;
  word value = h->value;
  *got = false;
  WHMSG *m = (*pos)->next;
  while (m && (!m->inuse || (m->holder && m->holder != h))) m = m->next;
  if (!m) {
    // Nothing to read: a position left on a first message that is no longer
    // in use goes back to the header, which may free that message.
    WHMSG *p = *pos;
    if (!is_head(l, p) && p == l->first && !p->inuse) move_position(q, l, pos, head(l));
    return 0;
  }
  *got = true;
  bool keep = m->d.flags & WHD_KEEP;
  if (!(m->d.flags & WHD_BYREF) && d->data && d->len < m->d.len && !(flags & WHF_TRUNC)) {
    d->len = m->d.len;
    if (!keep) m->holder = h;
    return WHWSHORT;
  }
  WHREPLY *r = nullptr;
  word reply = 0;
  if (m->d.flags & WHD_REPLY) {
    if (!keep) m->holder = h;
    r = static_cast<WHREPLY *>(wh_alloc(sizeof(WHREPLY)));
    if (!whvqhnd(value)) {
      if (r) wh_free(r, sizeof *r);
      return WHEBDHND;
    }
    if (!keep) m->holder = nullptr;
    if (!r) return W_ENOMEM;
    reply = ++wh_gcb()->replyctr;
  }
  int rc = whcopym(h, m, d);
  if (rc) {
    if (r && whvqhnd(value)) wh_free(r, sizeof *r);
    return rc;
  }
  m->holder = nullptr;
  if (r) {
    m->owed++;
    d->reply = reply;
    r->list = l;
    r->id = reply;
    r->msg = m;
    r->next = h->replies;
    h->replies = r;
  }
  if (keep) {
    // The last reader consumes it: no other position lies before it.
    if (positions_before(l, m) <= 1) {
      m->d.flags &= ~WHD_KEEP;
      consume(q, l, m);
    } else {
      move_position(q, l, pos, m);
    }
    return 0;
  }
  consume(q, l, m);
  return 0;
}

// Serves the receive waiters after a send: the first one only, or all of
// them. A waiter for whom nothing is there stays registered.
int wh_recv_msg(WHQUEUE *q, bool all) {
  word id = q->id;
  int served = 0;
  WHREG *kept = nullptr, *keptlast = nullptr;
  while (WHREG *g = q->rfirst) {
    q->rfirst = g->next;
    if (!q->rfirst) q->rlast = nullptr;
    g->next = nullptr;
    WHTWAIT *r = g->rec;
    bool stays = false;
    if (r->state == WHW_WAITING) {
      int rc = whrecv(g->handle, r->desc, r->flags & ~WHF_WAIT, nullptr);
      if (!whvqid(id)) {
        whpost(r, rc == WHWNORDY ? WHEQGONE : rc);
        wh_free(g, sizeof *g);
        return served;
      }
      if (rc == WHWNORDY) {
        stays = true;
      } else {
        whpost(r, rc);
        if (rc == 0) served++;
      }
    } else {
      whpost(r, 0);
    }
    if (stays) {
      if (keptlast) keptlast->next = g;
      else kept = g;
      keptlast = g;
    } else {
      wh_free_record(r);
      wh_free(g, sizeof *g);
    }
    if (!all && served) break;
  }
  if (kept) {
    keptlast->next = q->rfirst;
    if (!q->rfirst) q->rlast = keptlast;
    q->rfirst = kept;
  }
  return served;
}
