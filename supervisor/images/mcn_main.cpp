// mcn_main: the executable's own image entry, which gives its record with
// an empty module list, as every image's entry does.
#include "vi.h"

static VI_MODENTRY *no_modules[1] = {nullptr};
static VI_INFO self_info = {
    VI_INFO_MARKER, VI_INFO_MAGIC, VI_INFO_MODLIST, "9.4", "V9 M4", __DATE__, no_modules, {0, 0}};

VI_INFO *mcn_main(word *, PIDB *) { return &self_info; }
