// Test harness of data libraries: a booted task world whose module 2 is the
// utilities stand-in's data-representation code, with the data libraries
// pre-initialised and initialised.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include "../tasks/world.h"
#include "datalib.h"
#include "memory.h"
#include "options.h"
#include "zn.h"

namespace dlworld {
// The task vehicle up() boots (contexts unless a test sets it).
extern int vehicle;
// Boots the world, installs module 2 and runs vcinitbc and vcinit.
void up();
void down();
// The build's kernel library, booted in this process.
zn_handle *real();
// vcinit with the build's kernel library in place.
int init();
}  // namespace dlworld

struct DataLib : ::testing::Test {
  void SetUp() override { dlworld::up(); }
  void TearDown() override { dlworld::down(); }
};

// A data-library world with a temporary directory of its own, removed at the
// end, and the build's kernel library in the global control block (the path
// converter and the host layer's opens come from it); a failed lock refuses
// an open.
struct DataLibDir : DataLib {
  std::string dir;
  word savedh = 0;
  void SetUp() override {
    DataLib::SetUp();
    char t[] = "/tmp/dltestXXXXXX";
    dir = mkdtemp(t);
    savedh = gcb_word(GCB_ZNHANDLE);
    gcb_word(GCB_ZNHANDLE) = qw(dlworld::real());
    hc_gcb()->filelocks = VC_LOCK_FAIL;
  }
  void TearDown() override {
    gcb_word(GCB_ZNHANDLE) = savedh;
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str())) {}
    DataLib::TearDown();
  }
};
