// Queries and sets from tasks of a running task world: the registry is
// started in the world's own registry block, and a task sets and reads
// options by name as text and as number, in its current run environment
// (the services are given no run environment).
#include "options.h"
#include "world.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

// "text source" of an option, queried in the task's current run environment.
std::string text_of(const char *name) {
  word src = 0;
  word *source = &src;
  char *p = nullptr;
  int32_t len = 0;
  wrcode rc = wyrcgef(name, (int32_t)strlen(name), 0, 0, WYR_GET_MEMORY, &p, &len, source, nullptr);
  std::string s = std::to_string(rc) + ":" + (p ? std::string(p, (size_t)len) : "");
  WTTCB *self = gcb_ptr<WTTCB>(GCB_WTSELF);
  wyrfree(self->curreb, p);
  return s + " " + world::hex(src);
}

struct TaskWorld : ::testing::TestWithParam<int> {};

TEST_P(TaskWorld, QueriesAndSetsInsideTasks) {
  world::boot(GetParam());
  // The session case table, as the utilities' early set-up leaves it.
  static uint8_t up[256];
  for (int i = 0; i < 256; i++) up[i] = (uint8_t)(i >= 'a' && i <= 'z' ? i - 32 : i);
  gcb_word(GCB_UPCASE) = qw(up);
  ASSERT_EQ(vyrinit(box_opt_table, WYR_NHOST, box_f2vtable, WYR_HOSTMAP), 0);
  world::Task a, b;
  world::spawn(a, "SETTER", 5, [] {
    word src = 0;
    world::note("ENCODING " + text_of("ENCODING"));
    wyrcset("ENCODING", 8, 0, 0, 0, "utf8", 4, nullptr);
    world::note("ENCODING " + text_of("ENCODING"));
    wyrnset("MINSTACK", 8, 0, 0, WYR_INTERNAL, 32768.0, nullptr);
    double d = 0;
    wyrngef("MINSTACK", 8, 0, 0, 0, &d, &src, nullptr);
    world::note("MINSTACK " + std::to_string((long)d) + " " + world::hex(src));
    wyrcset("NOTERMINAL", 10, 0, 0, 0, nullptr, 0, nullptr);
    world::note("TERMINAL " + text_of("TERMINAL"));
  });
  world::join({&a});
  // Another task sees what the first one set, with the sources remembered.
  world::spawn(b, "READER", 5, [] {
    world::note("ENCODING " + text_of("ENCODING"));
    world::note("MINSTACK " + text_of("MINSTACK"));
    world::note("XCMD " + text_of("XCMD"));
  });
  world::join({&b});
  EXPECT_EQ(world::joined(),
            "ENCODING 24601:LATIN1 1000000,ENCODING 0:UTF8 8000000,MINSTACK 32768 20000000,"
            "TERMINAL 0:OFF 8000000,ENCODING 0:UTF8 8000000,MINSTACK 0:32768 20000000,"
            "XCMD 0:ON 1000000");
  world::shutdown();
}

INSTANTIATE_TEST_SUITE_P(Vehicles, TaskWorld, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS));

}  // namespace
