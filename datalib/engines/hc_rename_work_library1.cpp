// hc_rename_work_library1: the directory of a work-type libref.
#include "datalib.h"

extern "C" int hc_rename_work_library1(WC_LIBREF *lib, char *path, int32_t *len, word) {
  return hhc_rename_work_library1(lib, path, len);
}
