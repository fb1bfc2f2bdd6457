// Internal routines of the message queues shared between their services:
// the messaging block and its private pool, queue ids and handles, slot
// lists, the per-task block, message lists, task wait records and
// registrations.
#pragma once
#include "vtlocal.h"

// The messaging block, null while the message queues are not initialised.
static inline WHGCB *wh_gcb() {
  word *anchors = gcb_ptr<word>(GCB_EXTANCH);
  return anchors ? qp<WHGCB>(anchors[EXTANCH_MSGQ]) : nullptr;
}
// Blocks of the private pool: zeroed, or (data copies, registrations) not.
void *wh_alloc(word len, word flags = WM_ZERO);
void wh_free(void *p, word len);

// Queue ids and handles: take (0 when the table is full), validate, release.
word whgqid(WHQUEUE *q);
WHQUEUE *whvqid(word id);
void whrqid(word id, WHQUEUE *q);
word whgqhnd(WHHANDLE *h);
WHHANDLE *whvqhnd(word value);
void whrqhnd(word value, WHHANDLE *h);

// Slot lists.
int whslinit(WHSLIST *l, int cap);   // the array from the private pool
void whslfree(WHSLIST *l);
int whahand(WHSLIST *l, word value); // W_ENOMEM when every entry is taken
void whrhand(WHSLIST *l, word value);

// The per-task block of a task (task block), made on first use; null
// without memory.
WHTASK *whglcb(WTTCB *t);

// Messages.
void whtcur(WHQUEUE *q, WHLIST *list, WHMSG *m);  // frees it when nothing keeps it
void wh_post_msg(WHMSG *m, wrcode code);          // its ECB, when the sender is still there
void whomsg(WHQUEUE *q, WHLIST *list, WHMSG *point, wrcode code);
int wh_get_message(WHHANDLE *h, WHLIST *list, WHMSG **pos, WHDESC *d, word flags, bool *got);
bool whvalmg(WHHANDLE *h);          // a message is ready for the handle
int wh_recv_msg(WHQUEUE *q, bool all);

// Task wait records and registrations.
WHTWAIT *whgtskw(WHTASK *tb);
int whpost(WHTWAIT *r, wrcode code);
void whpoke(WHQUEUE *q, wrcode code);
void whflush(WHQUEUE *q, bool receive, wrcode code, word handle);
int wh_add_recv_wait(WHHANDLE *h, WHDESC *d, word flags, WTECB *ecb);
int wh_add_slct_wait(word n, word *handles, word flags, WTECB *ecb, word needed);
void wh_free_record(WHTWAIT *r);
// Rewrites a select record's array after a code.
void wh_slct_rewrite(word n, word *handles, word flags, wrcode *code);

// The task of an id from outside (1: the running task).
static inline WTTCB *wh_task(word id) { return vt_tcb(id); }
