// Fuzz target: the text of a configuration file, named by -CONFIG on the
// command line as a user names it, read and applied by the configuration
// step.
#include "fzworld.h"
#include <cstdio>
#include <cstring>
#include <string>

namespace {
std::string path;
char arg0[] = "qel", arg1[] = "-CONFIG";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fz_start();
  path = std::string(fz_dir()) + "/in.cfg";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 65536) return -1;
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) fwrite(data, 1, size, f);
  fclose(f);
  char *argv[] = {arg0, arg1, path.data(), nullptr};
  fz_configure(3, argv, nullptr, nullptr);
  fz_finish();
  return 0;
}
