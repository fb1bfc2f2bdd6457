// The host's frame walker. Every routine keeps its frame pointer (the build
// asks for it), so a task's frames form a chain on its stack: at each frame
// pointer the caller's frame pointer, then the return address. The walk
// follows the chain upwards and stops where a link leaves the bounds of the
// task's stack, does not go up, or is not aligned; a link that bounds
// cannot catch (a stack overwritten with wild words) ends the walk through
// the fault road's jump back to it (ht_handle_segv).
//
// Names come from a record of the loaded objects kept outside the walk:
// the object that holds the address (its file's last path component; the
// program's own name for the main program) and the exported symbol that
// covers it, looked up as the dynamic linker would; else the object's own
// symbol table (its file mapped read-only once), which also names the
// routines that are not exported. The walk runs inside the fault handler,
// where a call into the dynamic linker can hang on a lock another thread
// holds or meet its state half updated, so the walk reads the record only:
// qeltb_refresh builds it at start and again after each image is loaded or
// unloaded.
#include <errno.h>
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

// The bounds of the calling thread's stack, as the thread library gives
// them. Not for the fault handler: for the main thread it reads the process's
// mappings from a file.
bool ask_thread_bounds(word *lo, word *hi) {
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

// The bounds recorded by qeltb_note_thread (the executable's own thread
// data: reading it calls nothing).
thread_local word noted_lo, noted_hi;
thread_local bool noted;

// The bounds of the calling thread's stack: those recorded when it started;
// a thread that recorded none asks the thread library.
bool thread_bounds(word *lo, word *hi) {
  if (noted) {
    *lo = noted_lo;
    *hi = noted_hi;
    return true;
  }
  return ask_thread_bounds(lo, hi);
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

// The symbol tables of the objects' files, mapped once and kept (append
// only: the walk may hold a name from any of them).
struct TbFile {
  word base;                  // the object's load bias
  const char *name;           // its module label (in the name store)
  const ElfW(Sym) *syms;      // its symbol table, null when it has none
  word nsyms;
  const char *strs;
  word bias;                  // added to a symbol's value
};

// A loaded object as the walk sees it. A slot is only rewritten for an
// object loaded in the place of one gone; its sequence word is odd while
// it is written, so that a walk reading it meanwhile passes it by.
struct TbObj {
  word seq;
  word live;                  // 1 while the object is loaded
  word base;                  // its load bias
  word lo, hi;                // the span of its loaded segments
  const void *phdr;           // its program headers (with base, its identity)
  const char *module;         // its label, null for none (in the name store)
  const ElfW(Sym) *dsyms;     // its exported symbols [dfirst, dcount)
  word dfirst, dcount;
  const char *dstrs;
  word dstrsz;
  bool exported_only;         // the table holds exported symbols only
  const TbFile *file;
};

enum : int { MAXOBJ = 128, MAXFILE = 128, NAMESTORE = 8192 };
TbObj objs[MAXOBJ];
word nobjs;                   // slots in use (published after filling)
TbFile files[MAXFILE];
word nfiles;
char names[NAMESTORE];        // module labels, each kept once
word namesused;
pthread_mutex_t refresh_lock = PTHREAD_MUTEX_INITIALIZER;

// The label text in the name store (a text already there is shared).
const char *keep_name(const char *text) {
  size_t len = strlen(text);
  for (word at = 0; at < namesused; at += (word)strlen(names + at) + 1)
    if (strcmp(names + at, text) == 0) return names + at;
  if (namesused + len + 1 > NAMESTORE) return nullptr;
  char *to = names + namesused;
  memcpy(to, text, len + 1);
  namesused += (word)len + 1;
  return to;
}

// Maps the file of an object and finds its symbol table.
void load_symbols(TbFile *o, const char *path, word base) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  void *m = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size > (off_t)sizeof(ElfW(Ehdr)))
    m = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (m == MAP_FAILED) return;
  const char *fbase = (const char *)m;
  word size = (word)st.st_size;
  const ElfW(Ehdr) *eh = (const ElfW(Ehdr) *)fbase;
  if (memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_shentsize != sizeof(ElfW(Shdr)) ||
      eh->e_shoff + (word)eh->e_shnum * sizeof(ElfW(Shdr)) > size) {
    munmap(m, (size_t)st.st_size);
    return;
  }
  const ElfW(Shdr) *sh = (const ElfW(Shdr) *)(fbase + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; i++) {
    if (sh[i].sh_type != SHT_SYMTAB || sh[i].sh_link >= eh->e_shnum) continue;
    const ElfW(Shdr) &str = sh[sh[i].sh_link];
    if (sh[i].sh_offset + sh[i].sh_size > size || str.sh_offset + str.sh_size > size) break;
    o->syms = (const ElfW(Sym) *)(fbase + sh[i].sh_offset);
    o->nsyms = sh[i].sh_size / sizeof(ElfW(Sym));
    o->strs = fbase + str.sh_offset;
    o->bias = eh->e_type == ET_DYN ? base : 0;
    return;
  }
  munmap(m, (size_t)st.st_size);
}

// The file table of an object: one met before at this bias and of this
// label, else a new one (an image unloaded and another loaded in its place
// is a new one).
const TbFile *file_of(const char *module, const char *path, word base) {
  for (word i = 0; i < nfiles; i++)
    if (files[i].base == base && files[i].name == module) return &files[i];
  if (nfiles == MAXFILE) return nullptr;
  TbFile *o = &files[nfiles];
  memset(o, 0, sizeof *o);
  o->base = base;
  o->name = module;
  load_symbols(o, path, base);
  __atomic_store_n(&nfiles, nfiles + 1, __ATOMIC_RELEASE);
  return o;
}

// A pointer of the dynamic section: relocated in place by the loader for
// most objects, left as the file has it where the section is read-only.
const char *dyn_ptr(word value, word base) {
  return (const char *)(uintptr_t)(value < base ? value + base : value);
}

// The object's exported symbols from its dynamic section: the range of the
// table the hash table covers.
void exported_symbols(TbObj *o, const struct dl_phdr_info *info) {
  const ElfW(Dyn) *dyn = nullptr;
  for (int i = 0; i < info->dlpi_phnum; i++)
    if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
      dyn = (const ElfW(Dyn) *)(uintptr_t)(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
  if (!dyn) return;
  const word base = (word)info->dlpi_addr;
  const char *symtab = nullptr, *strtab = nullptr;
  const word *hash = nullptr, *gnu = nullptr;
  word strsz = 0;
  for (; dyn->d_tag != DT_NULL; dyn++) {
    switch (dyn->d_tag) {
      case DT_SYMTAB: symtab = dyn_ptr(dyn->d_un.d_ptr, base); break;
      case DT_STRTAB: strtab = dyn_ptr(dyn->d_un.d_ptr, base); break;
      case DT_STRSZ: strsz = dyn->d_un.d_val; break;
      case DT_HASH: hash = (const word *)dyn_ptr(dyn->d_un.d_ptr, base); break;
      case DT_GNU_HASH: gnu = (const word *)dyn_ptr(dyn->d_un.d_ptr, base); break;
      default: break;
    }
  }
  if (!symtab || !strtab) return;
  o->dsyms = (const ElfW(Sym) *)symtab;
  o->dstrs = strtab;
  o->dstrsz = strsz;
  if (gnu) {
    // Buckets hold the first symbol of each chain; the last chain ends at
    // the word with its low bit set.
    word nbuckets = gnu[0], symoffset = gnu[1], bloom = gnu[2];
    const word *buckets = gnu + 4 + bloom * (sizeof(ElfW(Addr)) / 4);
    const word *chains = buckets + nbuckets;
    word last = 0;  // an empty bucket holds 0
    for (word b = 0; b < nbuckets; b++)
      if (buckets[b] > last) last = buckets[b];
    if (last && last >= symoffset) {
      while ((chains[last - symoffset] & 1) == 0) last++;
      o->dfirst = symoffset;
      o->dcount = last + 1;
    }
    o->exported_only = true;
  } else if (hash) {
    o->dcount = hash[1];
  } else if (strtab > symtab) {
    o->dcount = (word)(strtab - symtab) / sizeof(ElfW(Sym));
  }
}

// One loaded object into the record: a slot already holding it is marked
// seen, else a free slot (or a new one) is filled.
int record_object(struct dl_phdr_info *info, size_t, void *data) {
  bool *seen = (bool *)data;
  const bool main = !seen[MAXOBJ];  // the first entry is the main program
  seen[MAXOBJ] = true;
  const word base = (word)info->dlpi_addr;
  for (word i = 0; i < nobjs; i++)
    if (objs[i].live && objs[i].base == base && objs[i].phdr == info->dlpi_phdr) {
      seen[i] = true;
      return 0;
    }
  word lo = ~(word)0, hi = 0;
  const word page = (word)sysconf(_SC_PAGESIZE);
  for (int i = 0; i < info->dlpi_phnum; i++) {
    const ElfW(Phdr) &ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    word a = base + ph.p_vaddr;
    if (a < lo) lo = a;
    if (a + ph.p_memsz > hi) hi = a + ph.p_memsz;
  }
  if (hi <= lo) return 0;
  word slot = nobjs;
  for (word i = 0; i < nobjs; i++)
    if (!objs[i].live && !seen[i]) {
      slot = i;
      break;
    }
  if (slot == MAXOBJ) return 0;  // no room: its frames go unnamed
  // The label: the last part of the file's name, the program's own name
  // for the main program.
  const char *path = main && !*info->dlpi_name ? program_invocation_name : info->dlpi_name;
  const char *module = nullptr;
  if (path && *path) {
    const char *slash = strrchr(path, '/');
    module = keep_name(slash ? slash + 1 : path);
  }
  TbObj *o = &objs[slot];
  __atomic_store_n(&o->seq, o->seq + 1, __ATOMIC_SEQ_CST);  // odd: being written
  word seq = o->seq;
  memset(o, 0, sizeof *o);
  o->seq = seq;
  o->base = base;
  o->lo = lo & ~(page - 1);
  o->hi = hi;
  o->phdr = info->dlpi_phdr;
  o->module = module;
  exported_symbols(o, info);
  if (module) o->file = file_of(module, main ? "/proc/self/exe" : info->dlpi_name, base);
  o->live = 1;
  __atomic_store_n(&o->seq, seq + 1, __ATOMIC_SEQ_CST);
  seen[slot] = true;
  if (slot == nobjs) __atomic_store_n(&nobjs, nobjs + 1, __ATOMIC_SEQ_CST);
  return 0;
}

// The exported symbol that covers ip, chosen as the dynamic linker's own
// lookup chooses: defined, not absolute, not thread-local, the covering one
// that starts last (an empty one covers its own address only).
const ElfW(Sym) *exported_at(const TbObj *o, word ip) {
  const ElfW(Sym) *match = nullptr;
  for (word i = o->dfirst; o->dsyms && i < o->dcount; i++) {
    const ElfW(Sym) &s = o->dsyms[i];
    if (!o->exported_only) {
      int bind = ELF32_ST_BIND(s.st_info), vis = ELF32_ST_VISIBILITY(s.st_other);
      if ((bind != STB_GLOBAL && bind != STB_WEAK) || vis == STV_HIDDEN || vis == STV_INTERNAL)
        continue;
    }
    if ((s.st_shndx == SHN_UNDEF && s.st_value == 0) || s.st_shndx == SHN_ABS ||
        ELF32_ST_TYPE(s.st_info) == STT_TLS || s.st_name >= o->dstrsz)
      continue;
    word at = o->base + s.st_value;
    if (ip < at) continue;
    bool covers = ((s.st_shndx == SHN_UNDEF || s.st_size == 0) && ip == at) || ip - at < s.st_size;
    if (covers && (!match || match->st_value < s.st_value)) match = &s;
  }
  return match;
}

// The function of the object's own symbol table that covers ip.
const char *table_name(const TbFile *o, word ip, word *start) {
  for (word i = 0; o && o->syms && i < o->nsyms; i++) {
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

// Names the frame at ip from the record: memory reads only.
void name_frame(QELTBFRAME *f, word ip) {
  f->module = f->file = f->third = f->function = nullptr;
  f->addr = ip;
  f->offset = 0;
  const word n = __atomic_load_n(&nobjs, __ATOMIC_SEQ_CST);
  for (word i = 0; i < n; i++) {
    const TbObj *o = &objs[i];
    const word seq = __atomic_load_n(&o->seq, __ATOMIC_SEQ_CST);
    if ((seq & 1) || !o->live || ip < o->lo || ip >= o->hi) continue;
    const char *module = o->module, *function = nullptr;
    word offset = 0, start = 0;
    if (const ElfW(Sym) *s = exported_at(o, ip)) {
      function = o->dstrs + s->st_name;
      offset = ip - (o->base + s->st_value);
    } else if ((function = table_name(o->file, ip, &start))) {
      offset = ip - start;
    }
    if (__atomic_load_n(&o->seq, __ATOMIC_SEQ_CST) != seq) continue;  // rewritten meanwhile
    f->module = module;
    f->function = function;
    f->offset = offset;
    return;
  }
}

}  // namespace

void qeltb_refresh(void) {
  int saved = errno;
  pthread_mutex_lock(&refresh_lock);
  // Which slots the loader still lists; the last word says the main
  // program (listed first) has been met.
  bool seen[MAXOBJ + 1] = {};
  dl_iterate_phdr(record_object, seen);
  for (word i = 0; i < nobjs; i++)
    if (!seen[i] && objs[i].live) __atomic_store_n(&objs[i].live, 0, __ATOMIC_SEQ_CST);
  pthread_mutex_unlock(&refresh_lock);
  errno = saved;
}

void qeltb_note_thread(void) {
  int saved = errno;
  word lo, hi;
  if (ask_thread_bounds(&lo, &hi)) {
    noted_lo = lo;
    noted_hi = hi;
    noted = true;
  }
  errno = saved;
}

void qeltb_define(void) { qeltb_refresh(); }

// The record is made before the program's own code runs, so that the
// first walk (maybe inside the fault handler) finds it.
__attribute__((constructor)) static void qeltb_at_start(void) {
  qeltb_refresh();
  qeltb_note_thread();
}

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
  return qeltb_task(f, t, sp, ip, fp);
}

bool vttrc_next(QELTBFRAME *f) { return qeltb_next(f); }
