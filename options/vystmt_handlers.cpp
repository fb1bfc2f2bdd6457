// vystmt_handlers: the debugging statements that wystmt runs, in table
// order. The statements' own handlers belong to the supervisor and the
// memory manager; until one is built its row holds a routine that writes
// the words it was given to the log and answers 0x8000080A.
#include "options.h"
#include <stdio.h>

namespace {

wrcode unbuilt(const char *handler, int32_t count, char **words) {
  char line[512];
  int32_t n = snprintf(line, sizeof line, "NOTE: %s is not available: %d words", handler, count);
  for (int32_t i = 0; i < count && words && n > 0 && n < (int32_t)sizeof line - 1; i++)
    n += snprintf(line + n, sizeof line - (size_t)n, " [%s]", words[i]);
  yp_log_fn log = yp_slot<yp_log_fn>(YP_SLOG);
  if (log) log("%s", line);
  return YS_ENOTBUILT;
}

#define UNBUILT(fn)                                                         \
  wrcode fn(int32_t count, char **words, char *text, int32_t textlen) {     \
    (void)text;                                                             \
    (void)textlen;                                                          \
    return unbuilt(#fn, count, words);                                      \
  }
UNBUILT(vacde)
UNBUILT(vm_mark)
UNBUILT(vm_leak)
UNBUILT(vmsnap2)
UNBUILT(vartm)

}  // namespace

extern "C" const YS_STMT vystmt_handlers[YS_NSTMTS] = {
    {"CDE", 3, vacde, 0},
    {"WMMARK", 6, vm_mark, 0},
    {"WMLEAK", 6, vm_leak, YS_FNOWORDS},
    {"WMSNAP", 6, vmsnap2, 0},
    {"RTM", 3, vartm, 0},
};
