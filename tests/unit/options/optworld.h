// Test world of the option registry: a zeroed global control block with the
// registry block, a print vector whose message writer (slot 28) records the
// messages, a counting test pool over malloc as the system pool, and a run
// environment whose pool is that test pool.
#pragma once
#include "options.h"
#include "memory.h"
#include "tasks.h"
#include <string>
#include <vector>

struct opt_world {
  static word gcb[GCB_WORDS];
  static word printv[YP_SLOTS];
  static YRGCB yr;
  static WMPOOL pool;
  static WTREB reb;
  static long outstanding;                 // blocks allocated and not freed
  static long badfrees;                    // frees whose length differs from the allocation's
  static std::vector<std::string> messages;  // "14,44 value name" of slot 28
  // A fresh registry started by vyrinit with the compiled defaults.
  static void boot();
  // Drops every value and pass node (back to the pool) and forgets the world.
  static void clear_lists();
};

// The value of an option as text through wyrcgef (copy in new memory).
struct optval {
  wrcode rc;
  std::string text;
  word source;
};
optval query(const char *name, word flags = 0);
optval query_id(word id, word flags = 0);
