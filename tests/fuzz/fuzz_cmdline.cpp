// Fuzz target: the command line. The input is the arguments behind the
// program name, separated by NUL bytes; the configuration step escapes them
// into the images' command line and joins them into the one text it parses.
#include "fzworld.h"
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
char arg0[] = "qel";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fz_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return -1;
  // Each argument in a block of its own length, so that a read past its end
  // is seen.
  std::vector<char *> argv{arg0};
  size_t at = 0;
  while (size > 0 && at <= size && argv.size() < 256) {
    const uint8_t *nul = (const uint8_t *)memchr(data + at, 0, size - at);
    size_t n = nul ? (size_t)(nul - (data + at)) : size - at;
    char *a = (char *)malloc(n + 1);
    memcpy(a, data + at, n);
    a[n] = 0;
    argv.push_back(a);
    at += n + 1;
    if (!nul) break;
  }
  int argc = (int)argv.size();
  argv.push_back(nullptr);
  fz_configure(argc, argv.data(), nullptr, nullptr);
  fz_finish();
  for (size_t i = 1; i < argv.size(); i++) free(argv[i]);
  return 0;
}
