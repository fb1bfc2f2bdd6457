// A disk library block built by hand, as an assignment would leave it, and
// member descriptors naming it: for tests and benchmarks that page members
// without going through the assignment services.
#pragma once
#include <string.h>
#include <string>
#include "datalib.h"
#include "tasks.h"

// Fills pdi as a random-access disk library of engine QELE7 over dir (the
// string must outlive the block).
inline void dl_disk_library(VC_PDI &pdi, const std::string &dir) {
  memcpy(pdi.eye, "VC_PDI", 7);
  wtsini(&pdi.sem);
  pdi.path = (char *)dir.c_str();
  pdi.pathlen = (int32_t)dir.size();
  pdi.device = HC_DISK;
  pdi.access = 0x20;
  pdi.engine = 0;
  pdi.row = hc_get_vector(HC_DISK);
}

// A member descriptor of library lib: libref (8 characters), member name and
// type (8 characters).
inline WC_MEMBER dl_member(VC_PDI *lib, const char *libref, const char *name,
                           const char *type = "DATA    ") {
  WC_MEMBER d{};
  memcpy(d.libref, libref, 8);
  d.library = lib;
  d.namelen = (int16_t)strlen(name);
  memset(d.name, ' ', 32);
  memcpy(d.name, name, strlen(name));
  memcpy(d.type, type, 8);
  return d;
}
