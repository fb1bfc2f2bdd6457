// Fuzz target: the options environment variable QELV9_OPTIONS (the input up
// to its first NUL byte, as an environment variable holds it), read by the
// configuration step with its -config files and its -set qelroot.
#include "fzworld.h"
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
char arg0[] = "qel";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fz_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return -1;
  std::string v((const char *)data, strnlen((const char *)data, size));
  setenv("QELV9_OPTIONS", v.c_str(), 1);
  char *argv[] = {arg0, nullptr};
  fz_configure(1, argv, nullptr, nullptr);
  fz_finish();  // the environment as it was, without the variable
  return 0;
}
