// Test harness of the memory manager: a zeroed global control block, a small
// kernel-library handle that offers the two memory cells, a print vector
// that records what the console writer and the message writer were given,
// and a MAIN task with its REB "HOST".
#pragma once
#include "memory.h"
#include "tasks.h"
#include <string>
#include <vector>

struct vm_harness {
  static word gcb[GCB_WORDS];
  static word printv[59];
  static WTTCB main;
  static WTREB host;
  static word memlimit, meminuse;
  static bool have_inuse;
  static int refuse_puddles;  // the library's test hook refuses this many next puddles
  static std::vector<std::string> console;   // texts of slot 58
  static std::vector<int> messages;          // numbers of slot 12 (component 14)
  // Boots the memory manager afresh; with_inuse false leaves the library
  // without its in-use cell.
  static void boot(bool with_inuse = true);
  static std::string console_text();
  // Lets the crash road end the process with its own exit code: the
  // library is published, and the calling thread is not one of its own.
  static void exit_with_crash_code();
};

// A task of the harness (zeroed; class flags as given).
WTTCB *vm_make_task(uint32_t classflags = 0);
// A REB owned by a task.
WTREB *vm_make_reb(WTTCB *owner);
