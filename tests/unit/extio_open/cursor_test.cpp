// Cursor entries of a fileref enumeration in a running task world: moving
// on walks the list from the tail towards the head and then goes to the
// tail of the enclosing environment; the end of an environment cuts a
// cursor loose and moves it on instead of deassigning it.
#include "extio.h"
#include "../../../extio/vx_small.h"
#include "world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

class Cursor : public ::testing::Test {
 protected:
  void SetUp() override { world::boot(WT_MODE_CONTEXTS); }
  void TearDown() override { world::shutdown(); }
  void in_task(std::function<void()> fn) {
    world::Task t;
    world::spawn(t, "XCUR", 5, fn);
    world::join({&t});
  }
  static int assign(const char *name, WTREB *reb) {
    char n[8];
    memset(n, ' ', 8);
    memcpy(n, name, strlen(name));
    return wxasgn(n, reb, "DISK    ", "/tmp/x", 6, nullptr);
  }
  // The list from head to tail as names, a cursor as "*".
  static std::string list(WTREB *reb) {
    std::string s;
    VX_ANCHOR *a = vx_anchor(reb, 0);
    for (VX_FILEREF *f = a ? a->frefs : nullptr; f; f = f->next) {
      if (f->next && f->next->prev != f) return "broken links";
      s += vx_is_cursor(f) ? std::string("*") : std::string(f->name, 1);
    }
    return s;
  }
  static void at_tail(VX_CURSOR *c, WTREB *reb) {
    memcpy(c->name, "-CURSOR-", 8);
    c->env = reb;
    c->index = 3;
    VX_FILEREF *t = vx_anchor(reb, 0)->frefs;
    while (t->next) t = t->next;
    t->next = (VX_FILEREF *)c;
    c->prev = t;
    c->next = nullptr;
  }
};

TEST_F(Cursor, MovesTowardsTheHeadThenToTheEnclosingEnvironment) {
  in_task([&] {
    WTREB *parent = vt_current()->curreb, *child = nullptr;
    ASSERT_EQ(wtrcrt(1, parent, "CHILD   ", 8, 0, 0, 0, &child), 0);
    ASSERT_EQ(assign("P", parent), 0);
    ASSERT_EQ(assign("Q", parent), 0);
    ASSERT_EQ(assign("A", child), 0);
    ASSERT_EQ(assign("B", child), 0);
    ASSERT_EQ(assign("C", child), 0);
    VX_CURSOR c{};
    at_tail(&c, child);
    ASSERT_EQ(list(child), "CBA*");
    const char *steps[] = {"CB*A", "C*BA"};
    for (const char *want : steps) {
      EXPECT_EQ(vx_move_cltp(&c, child), 0);
      EXPECT_EQ(list(child), want);
      EXPECT_EQ(c.index, -1);
      EXPECT_EQ(c.env, child);
    }
    // From the head fileref on to the tail of the parent's list.
    EXPECT_EQ(vx_move_cltp(&c, child), 0);
    EXPECT_EQ(list(child), "CBA");
    EXPECT_EQ(list(parent), "QP*");
    EXPECT_EQ(c.env, parent);
    // A second cursor behind the first steps over it: the fileref they are
    // both on is P, so it moves on to Q.
    VX_CURSOR d{};
    at_tail(&d, parent);
    EXPECT_EQ(list(parent), "QP**");
    EXPECT_EQ(vx_move_cltp(&d, parent), 0);
    EXPECT_EQ(list(parent), "Q*P*");
    // Past the last environment with filerefs the cursor is left unlinked.
    EXPECT_EQ(vx_move_cltp(&d, parent), 0);
    EXPECT_EQ(vx_move_cltp(&d, parent), 0);
    EXPECT_EQ(d.env, nullptr);
    EXPECT_EQ(d.next, nullptr);
    EXPECT_EQ(d.prev, nullptr);
    EXPECT_EQ(list(parent), "QP*");
    vx_unlink(vx_anchor(parent, 0)->frefs, (VX_FILEREF *)&c);
    wtrdel(child);
  });
}

TEST_F(Cursor, AnEnvironmentsEndMovesItsCursorOn) {
  in_task([&] {
    WTREB *parent = vt_current()->curreb, *child = nullptr;
    ASSERT_EQ(wtrcrt(1, parent, "CHILD   ", 8, 0, 0, 0, &child), 0);
    ASSERT_EQ(assign("P", parent), 0);
    std::string before = list(parent);
    ASSERT_EQ(assign("A", child), 0);
    ASSERT_EQ(assign("B", child), 0);
    VX_CURSOR c{};
    at_tail(&c, child);
    wtrdel(child);
    // The filerefs are gone with the environment; the cursor lives on at
    // the tail of the parent's list, its walk starting again there.
    EXPECT_EQ(list(parent), before + "*");
    EXPECT_EQ(c.env, parent);
    EXPECT_EQ(c.index, -1);
    vx_unlink(vx_anchor(parent, 0)->frefs, (VX_FILEREF *)&c);
    EXPECT_EQ(list(parent), before);
  });
}

TEST_F(Cursor, DeassigningTheFilerefUnderACursorMovesItOn) {
  in_task([&] {
    WTREB *env = vt_current()->curreb;
    ASSERT_EQ(assign("A", env), 0);
    ASSERT_EQ(assign("B", env), 0);
    ASSERT_EQ(assign("C", env), 0);
    VX_CURSOR c{};
    at_tail(&c, env);
    ASSERT_EQ(vx_move_cltp(&c, env), 0);  // on B
    ASSERT_EQ(list(env).substr(0, 4), "CB*A");
    EXPECT_EQ(wxdasgn("B       ", env), 0);
    EXPECT_EQ(list(env).substr(0, 3), "C*A") << "on to C";
    EXPECT_EQ(c.index, -1);
    vx_unlink(vx_anchor(env, 0)->frefs, (VX_FILEREF *)&c);
    EXPECT_EQ(wxdasgn("A       ", env), 0);
    EXPECT_EQ(wxdasgn("C       ", env), 0);
  });
}

}  // namespace
