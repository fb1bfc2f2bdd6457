// The host's frame walker. Every routine keeps its frame pointer (the build
// asks for it), so a task's frames form a chain on its stack: at each frame
// pointer the caller's frame pointer, then the return address. The walk
// follows the chain upwards and stops where a link leaves the bounds of the
// task's stack, does not go up, or is not aligned; a link that bounds
// cannot catch (a stack overwritten with wild words) ends the walk through
// the fault road's jump back to it (ht_handle_segv).
//
// Names come from the dynamic linker: the object that holds the address
// (its file's last path component) and the symbol that covers it, when the
// symbol is exported and its size reaches the address; else from the
// object's own symbol table (its file mapped read-only once), which also
// names the routines that are not exported.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include "htlocal.h"
#include "../vtlocal.h"

namespace {

// The bounds of the calling thread's stack.
bool thread_bounds(word *lo, word *hi) {
  pthread_attr_t a;
  if (pthread_getattr_np(pthread_self(), &a) != 0) return false;
  void *base = nullptr;
  size_t size = 0;
  bool ok = pthread_attr_getstack(&a, &base, &size) == 0;
  pthread_attr_destroy(&a);
  if (!ok) return false;
  *lo = qw(base);
  *hi = qw(base) + (word)size;
  return true;
}

bool within(const QELTBFRAME *f, word fp) {
  return fp >= f->lo && fp <= f->hi - 8 && (fp & 3) == 0;
}

// The bounds for a walk from fp: the task's stack when it holds fp, else,
// for the calling thread's task, the thread's own stack.
bool bounds(QELTBFRAME *f, WTTCB *t, word fp, bool self) {
  f->lo = qw(t->stackbase);
  f->hi = f->lo + t->stacksize;
  if (t->stackbase && within(f, fp)) return true;
  if (self && thread_bounds(&f->lo, &f->hi) && within(f, fp)) return true;
  f->lo = f->hi = 0;
  return false;
}

// The symbol tables of the objects met so far.
struct SymObj {
  word fbase;                 // the object's load address
  char name[64];              // and the last part of its file's name
  const ElfW(Sym) *syms;      // its symbol table, null when it has none
  word nsyms;
  const char *strs;
  word bias;                  // added to a symbol's value
};
enum : int { MAXOBJ = 32 };
SymObj objs[MAXOBJ];
int nobjs;
word main_bias;  // the main program's load address, learned by qeltb_define

int main_phdr(struct dl_phdr_info *info, size_t, void *) {
  main_bias = (word)info->dlpi_addr;
  return 1;  // the first entry is the main program
}

// Maps the file of an object and finds its symbol table.
void load_symbols(SymObj *o, const char *path, word fbase) {
  o->fbase = fbase;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  void *m = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size > (off_t)sizeof(ElfW(Ehdr)))
    m = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (m == MAP_FAILED) return;
  const char *base = (const char *)m;
  word size = (word)st.st_size;
  const ElfW(Ehdr) *eh = (const ElfW(Ehdr) *)base;
  if (memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_shentsize != sizeof(ElfW(Shdr)) ||
      eh->e_shoff + (word)eh->e_shnum * sizeof(ElfW(Shdr)) > size)
    return;
  const ElfW(Shdr) *sh = (const ElfW(Shdr) *)(base + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; i++) {
    if (sh[i].sh_type != SHT_SYMTAB || sh[i].sh_link >= eh->e_shnum) continue;
    const ElfW(Shdr) &str = sh[sh[i].sh_link];
    if (sh[i].sh_offset + sh[i].sh_size > size || str.sh_offset + str.sh_size > size) return;
    o->syms = (const ElfW(Sym) *)(base + sh[i].sh_offset);
    o->nsyms = sh[i].sh_size / sizeof(ElfW(Sym));
    o->strs = base + str.sh_offset;
    o->bias = eh->e_type == ET_DYN ? fbase : 0;
    return;
  }
}

// The function of the object's symbol table that covers ip.
const char *table_name(const Dl_info &info, word ip, word *start) {
  word fbase = qw(info.dli_fbase);
  SymObj *o = nullptr;
  const char *path = info.dli_fname ? info.dli_fname : "";
  const char *slash = strrchr(path, '/');
  const char *last = slash ? slash + 1 : path;
  // An object met before at this address and of this name (an image
  // unloaded and another loaded in its place is a new one).
  for (int i = 0; i < nobjs; i++)
    if (objs[i].fbase == fbase && strncmp(objs[i].name, last, sizeof objs[i].name - 1) == 0)
      o = &objs[i];
  if (!o) {
    if (nobjs == MAXOBJ) return nullptr;
    o = &objs[nobjs++];
    memset(o, 0, sizeof *o);
    strncpy(o->name, last, sizeof o->name - 1);
    load_symbols(o, fbase == main_bias ? "/proc/self/exe" : path, fbase);
  }
  for (word i = 0; o->syms && i < o->nsyms; i++) {
    const ElfW(Sym) &s = o->syms[i];
    if (ELF32_ST_TYPE(s.st_info) != STT_FUNC || !s.st_value) continue;
    word at = s.st_value + o->bias;
    if (ip >= at && ip - at < s.st_size) {
      *start = at;
      return o->strs + s.st_name;
    }
  }
  return nullptr;
}

void name_frame(QELTBFRAME *f, word ip) {
  f->module = f->file = f->third = f->function = nullptr;
  f->addr = ip;
  f->offset = 0;
  Dl_info info;
  const ElfW(Sym) *sym = nullptr;
  if (!dladdr1((void *)(uintptr_t)ip, &info, (void **)&sym, RTLD_DL_SYMENT)) return;
  if (info.dli_fname && *info.dli_fname) {
    const char *slash = strrchr(info.dli_fname, '/');
    f->module = slash ? slash + 1 : info.dli_fname;
  }
  if (info.dli_sname && info.dli_saddr && sym) {
    word start = qw(info.dli_saddr);
    if (ip >= start && (ip - start < sym->st_size || (sym->st_size == 0 && ip == start))) {
      f->function = info.dli_sname;
      f->offset = ip - start;
    }
  }
  word start = 0;
  if (!f->function && (f->function = table_name(info, ip, &start))) f->offset = ip - start;
}

}  // namespace

void qeltb_define(void) { dl_iterate_phdr(main_phdr, nullptr); }

bool qeltb_task(QELTBFRAME *f, WTTCB *t, word sp, word ip, word fp) {
  memset(f, 0, sizeof *f);
  if (!t) return false;
  bool self = t == ht_thread_task();
  if (sp) {
    // A context: its own instruction first, then its frame chain.
    f->first = ip;
    if (fp && bounds(f, t, fp, self)) f->fp = fp;
    return ip != 0;
  }
  if (self) {
    // The caller's frame: its return address is the first frame.
    if (!fp || !bounds(f, t, fp, true)) return false;
    f->fp = fp;
    return true;
  }
  // Another task: its saved frame (user-context mode) holds its registers
  // {x87 control word, MXCSR, edi, esi, ebx, ebp} and the return address.
  // A task on a thread of its own keeps no frame that can be read.
  if (vt_threadmode()) return false;
  HTHOST *h = ht_host(t);
  word *saved = (word *)h->sp;
  if (!saved || !bounds(f, t, qw(saved), false) || !within(f, qw(saved) + 20)) return false;
  f->first = saved[6];
  word next = saved[5];
  if (within(f, next)) f->fp = next;
  return true;
}

bool qeltb_next(QELTBFRAME *f) {
  if (f->first) {
    name_frame(f, f->first);
    f->first = 0;
    return true;
  }
  if (!f->fp || !within(f, f->fp)) return false;
  const word *frame = (const word *)(uintptr_t)f->fp;
  word next = frame[0], ret = frame[1];
  if (!ret) return false;
  f->fp = next > f->fp && within(f, next) ? next : 0;
  name_frame(f, ret);
  return true;
}

bool vttrc_task(QELTBFRAME *f, WTTCB *t, word sp, word ip, word fp) {
  static bool defined;
  if (!defined) {
    qeltb_define();
    defined = true;
  }
  return qeltb_task(f, t, sp, ip, fp);
}

bool vttrc_next(QELTBFRAME *f) { return qeltb_next(f); }
