// Journal registries of the stand-in kernel library. The system makes two:
// the message registry and the registry of its journals. A registry keeps
// its attributes and its configuration; its other operations (formatting of
// messages and statuses, registration of journals) are not offered yet and
// answer ZN_NOOP from their words.
#include "zn_private.h"
#include <stdlib.h>
#include <string.h>

enum : uint32_t { REG_MAX_ATTR_BYTES = 64 };

struct zn_reg_impl {
  zn_registry pub;            // must stay first
  zn_reg_impl *next, *prev;   // the handle's list of live registries
  uint32_t attr_bytes;
  word attrs[REG_MAX_ATTR_BYTES / 4];
  int configured;
  int config[2];              // the last configure's (a, b)
};

static const char REG_TAG[4] = {'Z', 'N', 'R', 'G'};

static zn_reg_impl *reg_of(zn_registry *r) {
  return r && !memcmp(r->head.tag, REG_TAG, 4) ? (zn_reg_impl *)r : nullptr;
}

static int reg_noop(zn_registry *r, ...) {
  return reg_of(r) ? (int)ZN_NOOP : (int)ZN_BADARG;
}

static int reg_configure(zn_registry *rr, int a, int b) {
  zn_reg_impl *r = reg_of(rr);
  if (!r) return (int)ZN_BADARG;
  if (zn_hook_fail("registry_configure")) return (int)ZN_BADARG;
  zn_handle_impl *h = zn_impl(r->pub.head.handle);
  pthread_mutex_lock(&h->lock);
  r->config[0] = a;
  r->config[1] = b;
  r->configured = 1;
  pthread_mutex_unlock(&h->lock);
  return 0;
}

static void reg_free(zn_reg_impl *r) {
  zn_handle_impl *h = zn_impl(r->pub.head.handle);
  pthread_mutex_lock(&h->lock);
  if (r->prev) r->prev->next = r->next;
  else h->regs = r->next;
  if (r->next) r->next->prev = r->prev;
  pthread_mutex_unlock(&h->lock);
  memset(r->pub.head.tag, 0, 4);
  free(r);
}

static int reg_destroy(void *obj) {
  zn_reg_impl *r = reg_of((zn_registry *)obj);
  if (!r) return (int)ZN_BADARG;
  zn_log("registry_destroy [%08x]", (unsigned)r->attrs[0]);
  reg_free(r);
  return 0;
}

zn_registry *zn_registry_create(zn_handle *hh, const void *attrs, uint32_t attr_bytes) {
  if (!hh || zn_hook_fail("registry_create")) return nullptr;
  if (attr_bytes % 4 || attr_bytes > REG_MAX_ATTR_BYTES || (attr_bytes && !attrs)) return nullptr;
  zn_reg_impl *r = (zn_reg_impl *)calloc(1, sizeof(zn_reg_impl));
  if (!r) return nullptr;
  memcpy(r->pub.head.tag, REG_TAG, 4);
  r->pub.head.handle = hh;
  r->pub.head.destroy = reg_destroy;
  r->pub.op3 = r->pub.format_message = r->pub.op5 = r->pub.format_status = reg_noop;
  r->pub.op8 = r->pub.op9 = r->pub.op10 = reg_noop;
  r->pub.configure = reg_configure;
  r->attr_bytes = attr_bytes;
  if (attr_bytes) memcpy(r->attrs, attrs, attr_bytes);
  zn_handle_impl *h = zn_impl(hh);
  pthread_mutex_lock(&h->lock);
  r->next = h->regs;
  if (h->regs) h->regs->prev = r;
  h->regs = r;
  pthread_mutex_unlock(&h->lock);
  zn_log("registry_create [%08x]", (unsigned)r->attrs[0]);
  return &r->pub;
}

void zn_registries_term(zn_handle_impl *h) {
  while (h->regs) reg_free(h->regs);
}
