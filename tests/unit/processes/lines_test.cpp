// The copy of a child's output into the log: complete lines as "> LINE"
// (with the beginning kept from earlier reads), the unterminated rest as it
// stands, reads of at most 255 bytes, the kept part written on its own when
// it would reach 256 bytes; message 165 before the first line, 166 after the
// last, 164 alone for no output.
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "../../../util/hzlocal.h"

namespace {

std::vector<std::string> out;

int32_t line26(void *, const char *format, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  out.push_back(buf);
  return 0;
}

int32_t msg28(void *, int32_t comp, int32_t num, ...) {
  va_list ap;
  va_start(ap, num);
  const char *name = va_arg(ap, const char *);
  va_end(ap);
  out.push_back("msg " + std::to_string(comp) + " " + std::to_string(num) + " " + name);
  return 0;
}

struct Lines : ::testing::Test {
  word gcb[GCB_WORDS] = {};
  word pv[YP_SLOTS] = {};
  word *saved = nullptr;
  void SetUp() override {
    saved = v_global_gcb_anchor;
    pv[YP_SLOGH] = (word)(uintptr_t)line26;
    pv[YP_SMLOGH] = (word)(uintptr_t)msg28;
    gcb[GCB_PRINTV] = (word)(uintptr_t)pv;
    v_global_gcb_anchor = gcb;
    out.clear();
  }
  void TearDown() override { v_global_gcb_anchor = saved; }
};

std::vector<std::string> copy(const std::vector<std::string> &reads) {
  char kept[256];
  HZ_LINES l = {nullptr, "t", 0, 0, kept};
  for (const std::string &r : reads) hz_lines_feed(&l, r.data(), (int32_t)r.size());
  hz_lines_end(&l);
  return out;
}

TEST_F(Lines, Table) {
  std::string a255(255, 'a'), a300(300, 'a');
  struct Case { std::vector<std::string> reads; std::vector<std::string> log; } cases[] = {
      {{}, {"msg 17 164 t"}},
      {{"a\nb"}, {"msg 17 165 t", "> a", "b", "msg 17 166 t"}},
      {{"x\n\n"}, {"msg 17 165 t", "> x", "> ", "msg 17 166 t"}},
      {{"ab", "c\n", "d"}, {"msg 17 165 t", "> abc", "d", "msg 17 166 t"}},
      {{a300}, {"msg 17 165 t", "> " + a255, std::string(45, 'a'), "msg 17 166 t"}},
      {{a300 + "\n"}, {"msg 17 165 t", "> " + a300, "msg 17 166 t"}},
      {{"p", std::string(255, 'q')}, {"msg 17 165 t", "> p", std::string(255, 'q'), "msg 17 166 t"}},
  };
  for (const Case &c : cases) {
    out.clear();
    EXPECT_EQ(c.log, copy(c.reads)) << (c.reads.empty() ? "" : c.reads[0].substr(0, 20));
  }
}

}  // namespace
