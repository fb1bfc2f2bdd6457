// Fixture of the host layer's tests: the memory manager's harness (global
// control block, pools, MAIN with its REB), a host global block at GCB word
// 43 and MAIN's host task block; a fresh directory of its own.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include "../memory/vmtest.h"
#include "extio.h"

class HostLayer : public ::testing::Test {
 protected:
  HX_GCB block{};
  std::string dir, oldcwd;
  void SetUp() override {
    vm_harness::boot();
    memset(&block, 0, sizeof block);
    block.termfd = -1;
    gcb_word(GCB_HXGCB) = qw(&block);
    ASSERT_EQ(hxtinit(1), 0);
    char t[] = "/tmp/hxhosttestXXXXXX";
    dir = mkdtemp(t);
    char c[4096];
    oldcwd = getcwd(c, sizeof c) ? c : "/";
  }
  void TearDown() override {
    if (chdir(oldcwd.c_str())) {}
    hxtterm(1);
    std::string cmd = "chmod -R u+rwx '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'";
    if (system(cmd.c_str())) {}
  }
  std::string file(const std::string &name, const std::string &text = "") {
    std::string p = dir + "/" + name;
    std::ofstream(p) << text;
    return p;
  }
  std::string sub(const std::string &name) {
    std::string p = dir + "/" + name;
    mkdir(p.c_str(), 0755);
    return p;
  }
};
