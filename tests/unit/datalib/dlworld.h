// Test harness of data libraries: a booted task world whose module 2 is the
// utilities stand-in's data-representation code, with the data libraries
// pre-initialised and initialised.
#pragma once
#include <gtest/gtest.h>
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
