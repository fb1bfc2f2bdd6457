// The device-name table: vx_devid gives the id of an 8-byte name (all
// eight bytes compared exactly, 0 for any other name), vx_dtype the name of
// an id ("UNKNOWN " for any other). "MESSAGE " names a disk file: its id is
// 1, and id 6 is only a name.
#include "vxint.h"

namespace {
struct devrow {
  char name[9];
  int32_t id;     // what vx_devid gives
  int32_t named;  // the id vx_dtype names so
};
constexpr devrow devices[] = {
    {"DISK    ", VXD_DISK, VXD_DISK},         {"TAPE    ", VXD_TAPE, VXD_TAPE},
    {"PIPE    ", VXD_PIPE, VXD_PIPE},         {"PRINTER ", VXD_PRINTER, VXD_PRINTER},
    {"TERMINAL", VXD_TERMINAL, VXD_TERMINAL}, {"MESSAGE ", VXD_DISK, VXD_MESSAGE},
    {"PLOTTER ", VXD_PLOTTER, VXD_PLOTTER},   {"TEMP    ", VXD_TEMP, VXD_TEMP},
    {"DUMMY   ", VXD_DUMMY, VXD_DUMMY},       {"GTERM   ", VXD_GTERM, VXD_GTERM},
    {"READER  ", VXD_READER, VXD_READER},     {"PUNCH   ", VXD_PUNCH, VXD_PUNCH},
};
}  // namespace

extern "C" int32_t vx_devid(const char *name) {
  if (!name) return 0;
  for (const devrow &d : devices)
    if (memcmp(d.name, name, 8) == 0) return d.id;
  return 0;
}

extern "C" const char *vx_dtype(int32_t id) {
  for (const devrow &d : devices)
    if (d.named == id) return d.name;
  return "UNKNOWN ";
}
