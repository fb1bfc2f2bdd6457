// hc_vector: the member-engine table, one row of 23 operations per device
// kind. A null slot is an operation the row does not have; every caller
// tests it and answers its own code. The rows are filled as their engines
// are built (the fifth at run time from its image).
#include "datalib.h"

namespace {
constexpr HC_ROW hc_disk_row() {
  HC_ROW r{};
  r.open = hc_disk_open;
  r.change_omode = hc_disk_change_omode;
  r.change_owner = hc_disk_change_owner;
  r.close = hc_disk_close;
  r.read_page = hc_disk_read_page;
  r.write = hc_disk_write;
  r.flush = hc_disk_flush;
  r.truncate = hc_disk_truncate;
  r.write_uhb = hc_disk_write_uhb;
  r.read_uhb = hc_disk_read_uhb;
  r.del = hc_disk_delete;
  r.rename = hc_disk_rename;
  r.is_library = hc_disk_is_library;
  r.openlib = hc_disk_openlib;
  r.readlib = hc_disk_readlib;
  r.closelib = hc_disk_closelib;
  r.validate_member = hc_disk_validate_member;
  r.preopen = hc_disk_preopen;
  return r;
}
}  // namespace

// Row 0 holds the disk engine's preopen, open, change of mode, close, page,
// header, path and listing services; the slots it does not fill yet stay
// null, and every caller tests them.
HC_ROW hc_vector[HC_ROWS] = {hc_disk_row()};
