/*
 * Builds the small world in which the memory manager runs under test. `boot()` resets the static
 * state, links control block, task, REB and library handle, and only then calls `vminitbc()`,
 * which finds all of them through the anchor. From there the manager calls back into the fakes:
 * configuration lookups yield the addresses of the two memory cells, and console and message
 * output lands in vectors. Tests share this state, so each one boots before it looks at anything.
 */
#include "vmtest.h"
#include "zn.h"
#include "supervisor.h"
#include <stdarg.h>
#include <string.h>
#include <stdio.h>
#include <unistd.h>

word vm_harness::gcb[GCB_WORDS];
word vm_harness::printv[59];
WTTCB vm_harness::main;
WTREB vm_harness::host;
word vm_harness::memlimit, vm_harness::meminuse;
bool vm_harness::have_inuse;
int vm_harness::refuse_puddles;
std::vector<std::string> vm_harness::console;
std::vector<int> vm_harness::messages;

// Keeps the format text as it is, without its arguments. The echo to stderr is what an exit test
// can match, since the vector of a child process is lost with it.
static int32_t cap_console(const char *format, ...) {
  vm_harness::console.push_back(format);
  fprintf(stderr, "%s\n", format);
  return 0;
}
static int32_t cap_message(int32_t comp, int32_t num, ...) {
  if (comp == 14) vm_harness::messages.push_back(num);
  return 0;
}

// Hands out the address of a cell, not its value, so later updates by the manager show up in the
// harness. A wrong type, a size other than 4 or an unknown name gives `ZN_NOSERVICE`.
static int fake_config_get(zn_handle *, const zn_char32 *name, int len, int type, void *out,
                           uint32_t *size) {
  std::string n;
  for (int i = 0; i < len; i++) n += (char)name[i];
  if (type != ZN_CFG_INT64 || *size != 4) return (int)ZN_NOSERVICE;
  word *cell = nullptr;
  if (n == "host.znm.memLimit") cell = &vm_harness::memlimit;
  if (n == "host.znm.meminuse" && vm_harness::have_inuse) cell = &vm_harness::meminuse;
  if (!cell) return (int)ZN_NOSERVICE;
  *(word **)out = cell;
  return 0;
}

static int fake_test_fail(zn_handle *, const char *point) {
  // Counts down only at the puddle point: with `refuse_puddles` at 2, two calls return 1 and the
  // third returns 0.
  if (strcmp(point, "vm_puddle") || vm_harness::refuse_puddles <= 0) return 0;
  vm_harness::refuse_puddles--;
  return 1;
}

static zn_ops fake_ops;
static zn_handle fake_handle;

void vm_harness::boot(bool with_inuse) {
  memset(gcb, 0, sizeof gcb);
  memset(printv, 0, sizeof printv);
  memset(&main, 0, sizeof main);
  memset(&host, 0, sizeof host);
  memlimit = meminuse = 0;
  have_inuse = with_inuse;
  console.clear();
  messages.clear();
  memset(&fake_ops, 0, sizeof fake_ops);
  fake_ops.config_get = fake_config_get;
  fake_ops.test_fail = fake_test_fail;
  refuse_puddles = 0;
  memset(&fake_handle, 0, sizeof fake_handle);
  fake_handle.ops = &fake_ops;
  v_global_gcb_anchor = gcb;
  gcb[GCB_ZNHANDLE] = qw(&fake_handle);
  printv[58] = (word)(uintptr_t)cap_console;
  printv[12] = (word)(uintptr_t)cap_message;
  gcb[GCB_PRINTV] = qw(printv);
  main.self = qw(&main);
  main.classflags = WTC_ALL | WTC_SYSTEM;
  main.lcbtab = main.lcb;
  main.lcb[WT_LCB_POOLS] = qw(main.poollist);
  memcpy(host.name, "HOST    ", 8);
  host.owner = &main;
  host.id = qw(&host);
  host.slots0[WTK_POOLS] = qw(host.poolchain);
  host.poolchain[3] = WMPL_REBMARK;
  main.curreb = &host;
  gcb[GCB_WTSELF] = qw(&main);
  vminitbc();
}

static zn_thread *no_library_thread(zn_handle *) { return nullptr; }

void vm_harness::exit_with_crash_code() {
  // Has to follow `boot()`, which zeroes `fake_ops` and would drop this hook.
  fake_ops.thread_current = no_library_thread;
  Exported_ZNHandle = &fake_handle;
}

std::string vm_harness::console_text() {
  std::string s;
  for (auto &c : console) s += c + "|";
  return s;
}

WTTCB *vm_make_task(uint32_t classflags) {
  WTTCB *t = new WTTCB();
  t->self = qw(t);
  t->classflags = WTC_ALL | classflags;
  // The table pointers lead into the object itself, so a task must be used in place: a copy would
  // still point at the original's tables.
  t->lcbtab = t->lcb;
  t->lcb[WT_LCB_POOLS] = qw(t->poollist);
  return t;
}

WTREB *vm_make_reb(WTTCB *owner) {
  WTREB *r = new WTREB();
  r->owner = owner;
  r->id = qw(r);
  r->slots0[WTK_POOLS] = qw(r->poolchain);
  r->poolchain[3] = WMPL_REBMARK;
  return r;
}
