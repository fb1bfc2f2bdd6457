/*
 * Builds and dismantles the world in which data library tests run. up boots the tasks, puts its
 * own table into slot 2 of the vectors, then runs vcinitbc and vcinit in that order; down calls
 * vcterm before it puts the old slot back and shuts the world down. The table and the saved slot
 * are single statics, so each up needs its down before the next.
 */
#include <dlfcn.h>
#include <string>
#include "dlworld.h"
#include "supervisor.h"
#include "wzxrep.h"
#include "zn.h"

namespace dlworld {
namespace {
word module2[16];
word saved2 = 0;

// The stand-in kernel library of the build, booted as the executable does:
// the member engines' start-up takes its file-system extension.
zn_handle *real_handle() {
  const char *d = getenv("QEL_ZN_DIR");
  static void *lib = dlopen((std::string(d ? d : "zn") + "/znmk.so").c_str(), RTLD_LAZY);
  if (!lib) return nullptr;
  // The static initialiser runs znBoot once per process, and later calls return the same handle.
  static zn_handle *h = [] {
    char err[128];
    int len = 127;
    return ((zn_boot_fn)dlsym(lib, "znBoot"))(0, nullptr, err, &len);
  }();
  return h;
}
}  // namespace

zn_handle *real() { return real_handle(); }

int init() {
  word saved = gcb_word(GCB_ZNHANDLE);
  zn_handle *h = real_handle();
  if (h) gcb_word(GCB_ZNHANDLE) = qw(h);
  int rc = vcinit();
  // The previous handle returns whether or not vcinit succeeded, so the kernel library is in place
  // only during that call.
  gcb_word(GCB_ZNHANDLE) = saved;
  return rc;
}

int vehicle = WT_MODE_CONTEXTS;

void up() {
  world::boot(vehicle);
  word *vt = gcb_ptr<word>(GCB_VECTORS);
  saved2 = vt[2];
  memset(module2, 0, sizeof module2);
  module2[2] = (word)(uintptr_t)wzr_devq;
  module2[3] = (word)(uintptr_t)wzr_open;
  module2[4] = (word)(uintptr_t)wzr_exec;
  module2[5] = (word)(uintptr_t)wzr_clos;
  module2[6] = (word)(uintptr_t)wzr_inqt;
  module2[10] = (word)(uintptr_t)wzr_rdif;
  module2[11] = (word)(uintptr_t)wzr_ncap;
  module2[12] = (word)(uintptr_t)wzr_v829;
  module2[13] = (word)(uintptr_t)wzr_v928;
  vt[2] = qw(module2);
  ASSERT_NE(nullptr, real_handle());
  ASSERT_EQ(0, vcinitbc());
  ASSERT_EQ(0, init());
}

void down() {
  vcterm();
  gcb_ptr<word>(GCB_VECTORS)[2] = saved2;
  world::shutdown();
}
}  // namespace dlworld
