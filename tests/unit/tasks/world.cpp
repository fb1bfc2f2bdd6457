#include "world.h"
#include <pthread.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cstdio>

extern "C" void vzinitbc(void);

namespace world {

std::vector<std::string> log;
void note(const std::string &s) { log.push_back(s); }
std::string joined() {
  std::string r;
  for (size_t i = 0; i < log.size(); i++) r += (i ? "," : "") + log[i];
  return r;
}
std::string hex(word v) {
  char b[16];
  snprintf(b, sizeof b, "%x", v);
  return b;
}

// ---- The kernel-library double: pools, locks, keys, no extensions ----

struct DPool {
  zn_pool p;
};
static void *dpool_alloc(zn_pool *, uint32_t len, uint32_t) {
  long pg = sysconf(_SC_PAGESIZE);
  size_t n = (len + pg - 1) / pg * pg;
  void *a = mmap(nullptr, n + pg, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (a == MAP_FAILED) return nullptr;
  *(size_t *)a = n + pg;  // the length lives in the first page, before the block
  return (char *)a + pg;
}
static int dpool_free(zn_pool *, void *addr) {
  long pg = sysconf(_SC_PAGESIZE);
  char *a = (char *)addr - pg;
  munmap(a, *(size_t *)a);
  return 0;
}
static int dpool_destroy(void *p) {
  delete (DPool *)p;
  return 0;
}
static zn_pool *d_pool_create(zn_handle *h, const zn_pool_request *, void *, const char *) {
  DPool *d = new DPool();
  memcpy(d->p.head.tag, "POOL", 4);
  d->p.head.handle = h;
  d->p.head.destroy = dpool_destroy;
  d->p.alloc = dpool_alloc;
  d->p.free = dpool_free;
  return &d->p;
}
struct DLock {
  zn_lock l;
  pthread_mutex_t m;
};
static int dl_obtain(zn_lock *l, int, int) { return pthread_mutex_lock(&((DLock *)l)->m); }
static int dl_release(zn_lock *l) { return pthread_mutex_unlock(&((DLock *)l)->m); }
static int dl_destroy(void *l) {
  delete (DLock *)l;
  return 0;
}
static zn_lock *d_lock_create(zn_handle *h, const void *, const char *) {
  DLock *d = new DLock();
  pthread_mutex_init(&d->m, nullptr);
  memcpy(d->l.head.tag, "LOCK", 4);
  d->l.head.handle = h;
  d->l.head.destroy = dl_destroy;
  d->l.obtain = dl_obtain;
  d->l.release = dl_release;
  return &d->l;
}
static pthread_key_t keys[2];
static int d_key_set(zn_handle *, int k, void *v) { return pthread_setspecific(keys[k], v); }
static void *d_key_get(zn_handle *, int k) { return pthread_getspecific(keys[k]); }
static zn_thread *d_thread_current(zn_handle *) { return nullptr; }
static zn_extension *d_ext(zn_handle *, const zn_char32 *, int, void *) { return nullptr; }
static int d_attention(zn_handle *, void (*)(void)) { return 0; }
static word memlimit, meminuse;
static int d_config_get(zn_handle *, const zn_char32 *name, int len, int type, void *out,
                        uint32_t *size) {
  std::string n;
  for (int i = 0; i < len; i++) n += (char)name[i];
  if (type != ZN_CFG_INT64 || *size != 4) return (int)ZN_NOSERVICE;
  if (n == "host.znm.memLimit") { *(word **)out = &memlimit; return 0; }
  if (n == "host.znm.meminuse") { *(word **)out = &meminuse; return 0; }
  return (int)ZN_NOSERVICE;
}

zn_memdesc memdesc;
zn_threaddesc threaddesc;
static zn_memdesc *d_memdesc(zn_handle *) { return &world::memdesc; }
static zn_threaddesc *d_threaddesc(zn_handle *) { return &world::threaddesc; }

static zn_ops ops;
static zn_handle handle;
static VV_FIXED area;

// A world is live from boot to shutdown. Booting over a live world would
// lay the fixed blocks out again under the threads of its tasks, which in
// thread mode go on running with a thread key of the old world (their task
// block then reads as null), so a second boot ends the first world first.
static bool live;

void boot(int mode, bool without_argv0) {
  if (live) shutdown();
  live = true;
  static bool once = false;
  if (!once) {
    pthread_key_create(&keys[0], nullptr);
    pthread_key_create(&keys[1], nullptr);
    ops.pool_create = d_pool_create;
    ops.lock_create = d_lock_create;
    ops.key_set = d_key_set;
    ops.key_get = d_key_get;
    ops.thread_current = d_thread_current;
    ops.extension_load = d_ext;
    ops.attention_notify = d_attention;
    ops.config_get = d_config_get;
    ops.memory_descriptor = d_memdesc;
    ops.thread_descriptor = d_threaddesc;
    memcpy(handle.head.tag, "ZNH ", 4);
    handle.ops = &ops;
    once = true;
  }
  log.clear();
  memlimit = meminuse = 0;
  memset(&memdesc, 0, sizeof memdesc);
  memset(&threaddesc, 0, sizeof threaddesc);
  vvlayout(&area);
  vv_fixed_area = &area;
  v_global_gcb_anchor = area.gcb;
  area.gcb[GCB_ZNHANDLE] = qw(&handle);
  vminitbc();
  gcb_word(GCB_REBPOOL) = gcb_word(GCB_SYSPOOL);
  vzinitbc();
  vtinitbc();
  vtusemode(mode);
  // The image manager: the executable registered as the first image, under
  // which the task manager's built-in programs are registered.
  static char prog[] = "qel";
  static char *argv[] = {prog, nullptr};
  static char *noargs[] = {nullptr};
  word *vagc = gcb_ptr<word>(GCB_VAGC);
  vagc[VAGC_ARGC] = without_argv0 ? 0 : 1;
  vagc[VAGC_ARGV] = qw(without_argv0 ? noargs : argv);
  viinbc();
  viinit();
  vtinit();
}

struct Body {
  std::function<void()> fn;
};
static std::vector<Body *> bodies;  // a task deleted while it waits never returns from its body

void shutdown() {
  live = false;
  vtterm();
  vt_release_task_state();
  // The library objects of the task world live as long as the process; the
  // harness boots many worlds in one, so it gives them back here.
  WTTGCB *tg = vt_tgcb();
  auto give_back = [](auto *&o) {
    if (o) o->head.destroy(o);
    o = nullptr;
  };
  give_back(tg->xpool);
  give_back(tg->xlock);
  give_back(tg->stkblkpool);
  for (Body *b : bodies) delete b;
  bodies.clear();
}

static void body_entry(word a, word) { qp<Body>(a)->fn(); }

word spawn(Task &t, const char *name, int priority, std::function<void()> fn, word parent) {
  memset(&t.end, 0, sizeof t.end);
  word id = 0;
  if (wtcreat(&id, name, (int)strlen(name), parent, 0) != 0) return 0;
  WTTCB *tcb = qp<WTTCB>(id);
  tcb->entry = body_entry;
  wtstpri(id, (word)priority);
  WTTCB *p = parent == 1 ? gcb_ptr<WTTCB>(GCB_WTSELF) : qp<WTTCB>(parent);
  Body *b = new Body{std::move(fn)};
  bodies.push_back(b);
  wtmerge(id, nullptr, 0, nullptr, &t.end, qw(b), 0, p->curreb);
  t.id = id;
  return id;
}

void join(std::vector<Task *> tasks) {
  std::vector<WTECB *> l;
  for (Task *t : tasks) l.push_back(&t->end);
  wtgwait(nullptr, (int)l.size(), (int)l.size(), l.data());
}

}  // namespace world
