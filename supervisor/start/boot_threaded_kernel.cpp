// boot_threaded_kernel: boots the kernel library; on failure writes the
// library's (or the search's) text on standard error.
#include "supervisor.h"

// The error buffer holds more than the 255 characters that are ever shown,
// so that the cut to 255 is made where the text is written and a long text
// (a dlopen message with a deep path) is not cut short here.
enum : int { BOOT_ERRBUF = 1024 };

zn_handle *boot_threaded_kernel(int argc, char **argv) {
  char errbuf[BOOT_ERRBUF];
  errbuf[0] = 0;
  int errlen = BOOT_ERRBUF - 1;
  zn_handle *h = znBoot(argc, argv, errbuf, &errlen);
  if (!h) {
    if (errlen < 0 || errlen > BOOT_ERRBUF - 1) errlen = BOOT_ERRBUF - 1;
    errbuf[errlen] = 0;
    znLogBootFailure(errbuf, errlen);
  }
  return h;
}
