// The option-bag search and value handlers, in a running task world (the
// refusals' inserts go to the task's return-code list). The statement's
// tokens come from a small token service in print-vector slots 2 to 4 that
// reads as the session layer's does.
#include "options.h"
#include "world.h"
#include "../tokharness.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tokharness::cur;
// Number tokens here: a digit first, then digits and ".".
void tokenize(const char *s) { tokharness::tokenize(s, tokharness::NumberRule::UNSIGNED_DECIMAL); }

// The inserts of the task's newest entry, after a refusal was reported:
// "length|name" (the length read as the 4-byte integer), or "none".
std::string inserts_of_last() {
  // Reports a refusal of its own, so that the inserts waiting from the handler are attached to an
  // entry that can be read back.
  wradle(0x80001111u);
  int32_t last = -1;
  wrlstlt(&last);
  WR_ENTINFO *e = nullptr;
  if (last < 0 || wrgtlet(last, &e) != 0 || !e) return "none";
  const void *a = nullptr;
  int32_t n = 0;
  if (wrgtsub(e, 0, &a, &n) != 0) return "none";
  // The length is checked before the insert is read as an integer, so a wrong insert shows up as
  // text in the comparison.
  std::string s = n == 4 ? std::to_string(*(const int32_t *)a) : "bad length insert";
  if (wrgtsub(e, 1, &a, &n) != 0) return s;
  // Built from the reported length, so the zero that ends the name stays in the string. The
  // expected values add it for the same reason.
  s += "|" + std::string((const char *)a, (size_t)n);
  return s;
}

class Bags : public tokharness::TaskWorld {};

// The first mask is the one that is set or cleared; only the two-flag handler uses the second,
// which NO sets: 0x05 loses 0x04, gains 0x10 and becomes 0x11.
const word masks[2] = {0x04, 0x10};
// Both ends are allowed. The limits apply before the fraction is cut: 10.9 and 0.5 are refused,
// though 2.7 is stored as 2.
const YB_RANGE range1_10 = {1, 10};
// The record with the null name ends the list. Each value is one bit, so a list of choices can be
// joined by OR: A and B give 5.
const YB_CHOICE choices[] = {{"A", 1}, {"B", 4}, {"C", 16}, {nullptr, 0}};

struct HandlerCase {
  const char *what;
  yb_handler_fn fn;
  // A pointer to the masks, range or choices carried in a word, or 0 for handlers that need none.
  word param;
  const char *stmt;   // keyword first
  int32_t before;     // the field before the call
  wrcode rc;
  int32_t after;      // the field after it
  int32_t count;      // tokens counted
  const char *marked; // text of the marked token, or null
};

// The count covers the keyword and what the handler consumed, up to and including a refused token;
// the end of the statement is marked but not counted. NAME=(A, B) has seven tokens, while in
// "NAME=A B" the B is left for the next option. A refused simple value leaves the field alone,
// whereas a list that breaks off keeps what it had joined so far: 1 after "(A,,B)".
const HandlerCase handler_cases[] = {
    {"bool alone", vabagopt_dobool, 0, "NAME", 0, 0, 1, 1, nullptr},
    {"bool yes", vabagopt_dobool, 0, "NAME=YES", 0, 0, 1, 3, nullptr},
    {"bool no", vabagopt_dobool, 0, "NAME=no", 1, 0, 0, 3, nullptr},
    {"bool maybe", vabagopt_dobool, 0, "NAME=MAYBE", 7, YB_BADVALUE, 7, 3, "MAYBE"},
    {"booly no stores -1", vabagopt_dobooly, 0, "NAME=NO", 0, 0, -1, 3, nullptr},
    {"flag alone ors the mask", vabagopt_doflag, qw(masks), "NAME", 0x21, 0, 0x25, 1, nullptr},
    {"flag no keeps other bits", vabagopt_doflag, qw(masks), "NAME=NO", 0xFF, 0, 0xFB, 3, nullptr},
    {"flag maybe", vabagopt_doflag, qw(masks), "NAME=MAYBE", 0xFF, YB_BADVALUE, 0xFF, 3, "MAYBE"},
    {"lflag no", vabagopt_do_lflag, qw(masks), "NAME=NO", 0x0C, 0, 0x08, 3, nullptr},
    {"2flags yes", vabagopt_do2flags, qw(masks), "NAME=YES", 0x10, 0, 0x14, 3, nullptr},
    {"2flags no sets the second", vabagopt_do2flags, qw(masks), "NAME=NO", 0x05, 0, 0x11, 3, nullptr},
    {"numeric at the maximum", vabagopt_donumeric, qw(&range1_10), "NAME=10", 0, 0, 10, 3, nullptr},
    {"numeric over the maximum", vabagopt_donumeric, qw(&range1_10), "NAME=10.9", 0, YB_BADVALUE, 0, 3, "10.9"},
    {"numeric truncates", vabagopt_donumeric, qw(&range1_10), "NAME=2.7", 0, 0, 2, 3, nullptr},
    {"numeric at the minimum", vabagopt_do_lnumeric, qw(&range1_10), "NAME=1", 0, 0, 1, 3, nullptr},
    {"numeric under the minimum", vabagopt_donumeric, qw(&range1_10), "NAME=0.5", 3, YB_BADVALUE, 3, 3, "0.5"},
    {"numeric alone", vabagopt_donumeric, qw(&range1_10), "NAME", 3, YB_BADVALUE, 3, 1, "NAME"},
    {"numeric not a number", vabagopt_donumeric, qw(&range1_10), "NAME=x", 3, YB_BADVALUE, 3, 3, "x"},
    {"numeric no value", vabagopt_donumeric, qw(&range1_10), "NAME= ;", 3, YB_BADVALUE, 3, 2, ";"},
    {"intabbrev joined letter", vabagopt_dointabbrev, 0, "NAME=4 K", 0, 0, 4096, 4, nullptr},
    {"intabbrev in one word", vabagopt_dointabbrev, 0, "NAME=2M", 0, 0, 2097152, 3, nullptr},
    {"intabbrev plain", vabagopt_dointabbrev, 0, "NAME=12 X", 0, 0, 12, 3, nullptr},
    {"intabbrev bad", vabagopt_dointabbrev, 0, "NAME=abc", 0, YB_BADVALUE, 0, 3, "abc"},
    {"xor choice", vabagopt_doxor_choice, qw(choices), "NAME=b", 0, 0, 4, 3, nullptr},
    {"xor choice unknown", vabagopt_doxor_choice, qw(choices), "NAME=Z", 9, YB_BADVALUE, 9, 3, "Z"},
    {"choice list", vabagopt_dochoice, qw(choices), "NAME=(A, B)", 64, 0, 5, 7, nullptr},
    {"choice one word ends the option", vabagopt_dochoice, qw(choices), "NAME=A B", 64, 0, 1, 3, nullptr},
    {"choice two commas", vabagopt_dochoice, qw(choices), "NAME=(A,,B)", 0, YB_BADVALUE, 1, 6, ","},
    {"choice empty", vabagopt_dochoice, qw(choices), "NAME=()", 0, YB_BADVALUE, 0, 4, ")"},
    {"choice comma first", vabagopt_dochoice, qw(choices), "NAME=(,A)", 0, YB_BADVALUE, 0, 4, ","},
    {"choice comma last", vabagopt_dochoice, qw(choices), "NAME=(A,)", 0, YB_BADVALUE, 1, 6, ")"},
    {"choice not closed", vabagopt_dochoice, qw(choices), "NAME=(A, B", 0, YB_BADVALUE, 5, 6, "<end>"},
    {"choice unknown word", vabagopt_dochoice, qw(choices), "NAME=(A, Q)", 0, YB_BADVALUE, 1, 5, "Q"},
};

// Runs each row through its handler inside a task and checks the code, the field, the count, the
// marked tokens and the inserts.
TEST_F(Bags, HandlerTable) {
  for (const HandlerCase &c : handler_cases) {
    SCOPED_TRACE(c.what);
    std::string ins;
    // The record's offset is 4, so the field is block[1]. The words on both sides must remain 0,
    // which shows that the handler writes just four bytes.
    int32_t block[4] = {0, 0, 0, 0};
    int32_t count = 0;
    wrcode rc = 0;
    in_task([&] {
      tokenize(c.stmt);
      YB_RECORD rec{"NAME", 4, 4, c.param, c.fn, 0};
      block[1] = c.before;
      rc = c.fn(&cur.tok[0], nullptr, &rec, 0, nullptr, &count, block);
      // Fetched while still in the task, as the list of entries belongs to the running task. The
      // checks follow outside.
      ins = inserts_of_last();
    });
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(block[1], c.after);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[2], 0);
    EXPECT_EQ(count, c.count);
    std::string marked;
    // Joins the text of all marked tokens, so a second mark set by mistake makes the comparison
    // fail as well.
    for (const YS_TOKEN &t : cur.tok)
      if (t.mark) marked += std::string(t.text, t.len) + (t.kind == YS_TEND ? "<end>" : "");
    EXPECT_EQ(marked, c.marked ? c.marked : "");
    // The zero is appended as a separate character; inside the literal it would end the string and
    // be lost.
    EXPECT_EQ(ins, c.rc == YB_BADVALUE ? "4|NAME" + std::string(1, '\0') : "none");
  }
}

// The names stand in ascending order, as do those of the second table; keep it so when adding a
// record.
const YB_RECORD table_a[] = {
    {"ALPHA", 5, 0, 0, vabagopt_dobool, 0},
    {"BETA", 4, 0, 0, vabagopt_dobool, 0},
    {"GAMMA", 5, 0, 0, vabagopt_dobool, 0},
};
// A table whose records are longer than 24 bytes, as an owner may keep them.
struct long_record {
  // The record comes first, so the address of a long_record is also that of its YB_RECORD; the
  // search steps over the extra words by the record size it is given.
  YB_RECORD r;
  word extra[2];
};
const long_record table_b[] = {
    {{"DELTA", 5, 0, 0, vabagopt_dobool, 0}, {1, 2}},
    {{"OMEGA", 5, 0, 0, vabagopt_dobool, 0}, {3, 4}},
};

TEST_F(Bags, Search) {
  struct row {
    const char *what;
    const char *name;
    const void *a;
    // The size of the whole table in bytes, then that of one record. A record size below 24 is
    // refused as a system error, and so are two null tables; neither leaves inserts behind.
    int32_t sa, ra;
    const void *b;
    int32_t sb, rb;
    wrcode rc;
    const char *found;
    const char *inserts;
  } rows[] = {
      {"in the first table", "BETA", table_a, sizeof table_a, 24, table_b, sizeof table_b,
       sizeof(long_record), 0, "BETA", "none"},
      {"blank padded", "GAMMA  ", table_a, sizeof table_a, 24, nullptr, 0, 0, 0, "GAMMA", "none"},
      {"in the second table", "OMEGA", table_a, sizeof table_a, 24, table_b, sizeof table_b,
       sizeof(long_record), 0, "OMEGA", "none"},
      {"only a second table", "DELTA", nullptr, 0, 0, table_b, sizeof table_b,
       sizeof(long_record), 0, "DELTA", "none"},
      {"between two records", "BB", table_a, sizeof table_a, 24, table_b, sizeof table_b,
       sizeof(long_record), YB_UNKNOWN, nullptr, "2|BB"},
      {"past the last", "ZULU", table_a, sizeof table_a, 24, nullptr, 0, 0, YB_UNKNOWN, nullptr,
       "4|ZULU"},
      {"both tables null", "BETA", nullptr, 0, 0, nullptr, 0, 0, W_ESYSER, nullptr, "none"},
      {"record size below 24", "BETA", table_a, sizeof table_a, 20, nullptr, 0, 0, W_ESYSER,
       nullptr, "none"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    // Starts as a non-null dummy, so the check for null proves that the search itself cleared the
    // result.
    const YB_RECORD *out = (const YB_RECORD *)1;
    wrcode rc = 0;
    std::string ins;
    in_task([&] {
      // The length is that of the name as written, trailing blanks included, and the search has to
      // ignore those.
      rc = vabagopt_search(r.name, (int32_t)strlen(r.name), r.a, r.sa, r.ra, r.b, r.sb, r.rb, &out);
      ins = inserts_of_last();
    });
    EXPECT_EQ(rc, r.rc);
    if (r.found) {
      ASSERT_NE(out, nullptr);
      EXPECT_STREQ(out->name, r.found);
    } else {
      // On an unknown name or an error the result must be null, so a caller cannot go on with an
      // old pointer.
      EXPECT_EQ(out, nullptr);
    }
    std::string want = r.inserts;
    if (want != "none") want += std::string(1, '\0');
    EXPECT_EQ(ins, want);
  }
}

// The maximum of 8 counts characters without the quotes: 'abcdefgh' fits, although it is 10
// characters long in the statement. A refused value must leave the field as it was.
TEST_F(Bags, StringIntoTheBlock) {
  struct row {
    const char *stmt;
    wrcode rc;
    const char *stored;  // the field's text, null when untouched
  } rows[] = {
      {"NAME=abcdefgh", 0, "abcdefgh"},
      {"NAME=abcdefghi", YB_BADVALUE, nullptr},      // one past the maximum of 8
      {"NAME='ab cd'", 0, "ab cd"},
      {"NAME='abcdefghi'", YB_BADVALUE, nullptr},    // 9 without its quotes
      {"NAME='abcdefgh'", 0, "abcdefgh"},
      {"NAME", YB_BADVALUE, nullptr},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.stmt);
    // The field holds 8 characters and the zero; guard bytes around it.
    char block[16];
    memset(block, '#', sizeof block);
    wrcode rc = 0;
    int32_t count = 0;
    in_task([&] {
      tokenize(r.stmt);
      // Offset 2 and maximum 8, so with its ending zero the string takes up bytes 2 to 10.
      YB_RECORD rec{"NAME", 4, 2, 8, vabagopt_dostring, 0};
      rc = vabagopt_dostring(&cur.tok[0], nullptr, &rec, 0, nullptr, &count, block);
    });
    EXPECT_EQ(rc, r.rc);
    EXPECT_EQ(std::string(block, 2), "##");
    // Bytes 11 to 15 lie after the field. A string that put its zero one place too far would be
    // caught here.
    EXPECT_EQ(std::string(block + 11, 5), "#####");
    if (r.stored)
      EXPECT_STREQ(block + 2, r.stored);
    else
      EXPECT_EQ(std::string(block + 2, 9), "#########");
  }
}

// The handler stores two words: the address of a new copy and its length without the ending zero.
// The caller owns the copy.
TEST_F(Bags, StringIntoNewMemory) {
  word block[2] = {0, 0};
  wrcode rc = 1;
  in_task([&] {
    tokenize("NAME='hello there'");
    YB_RECORD rec{"NAME", 4, 0, 0, vabagopt_dostring_ptr, 0};
    int32_t count = 0;
    rc = vabagopt_dostring_ptr(&cur.tok[0], nullptr, &rec, 0, nullptr, &count, block);
  });
  ASSERT_EQ(rc, 0);
  ASSERT_NE(block[0], 0u);
  EXPECT_EQ(block[1], 11u);
  // Compares 12 characters, the 11 of the text and the zero behind them.
  EXPECT_EQ(std::string(qp<char>(block[0]), 12), std::string("hello there") + '\0');
  WMPOOL *sys = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  // The pool wants the size that was allocated, which is the length plus 8, here 19.
  sys->free(sys, qp<void>(block[0]), block[1] + 8, 0);

  in_task([&] {
    tokenize("NAME=toolong");
    YB_RECORD rec{"NAME", 4, 0, 4, vabagopt_dostring_ptr, 0};
    int32_t count = 0;
    // Cleared again after the first part freed its copy, so the check below can show that a
    // refusal stores no address.
    block[0] = block[1] = 0;
    rc = vabagopt_dostring_ptr(&cur.tok[0], nullptr, &rec, 0, nullptr, &count, block);
  });
  EXPECT_EQ(rc, YB_BADVALUE);
  EXPECT_EQ(block[0], 0u);
}

// A list's nodes as "kind:value" words.
std::string nodes(const YB_NODE *n) {
  // A number node holds an 8-byte double, which to_string prints with six decimals (3:3.000000);
  // the others hold text of the given length.
  std::string s;
  for (; n; n = n->next) {
    s += s.empty() ? "" : " ";
    s += std::to_string(n->kind) + ":";
    if (n->kind == YB_KNUMBER)
      s += std::to_string(*(const double *)n->value);
    else
      s += std::string(n->value, n->len);
  }
  return s;
}

void free_nodes(WMPOOL *p, YB_NODE *n) {
  while (n) {
    // The next pointer is read before the node is freed. The sizes must match the allocation: 8
    // for a number, the length plus 1 for text.
    YB_NODE *x = n->next;
    p->free(p, n->value, n->kind == YB_KNUMBER ? 8 : n->len + 1, 0);
    p->free(p, n, sizeof *n, 0);
    n = x;
  }
}

// The first limit is the longest item, the second the number of items, and 0 means no limit:
// "abcde" breaks {4, 0}, a third item breaks {0, 2}. A quoted value is split at its commas too.
// Plain words come out as kind 2, numbers as 3, quoted text as 4.
TEST_F(Bags, Lists) {
  struct row {
    const char *stmt;
    YB_LIMITS lim;
    wrcode rc;
    const char *nodes;
  } rows[] = {
      {"NAME=(x, y, z)", {0, 2}, YB_BADVALUE, ""},
      {"NAME=(x, y)", {0, 2}, 0, "2:x 2:y"},
      {"NAME='a, b'", {0, 0}, 0, "4:a 4:b"},
      {"NAME='a, b, c'", {0, 2}, YB_BADVALUE, ""},
      {"NAME=(x, 3, k=v, 'q r')", {0, 0}, 0, "2:x 3:3.000000 2:k=v 4:q r"},
      {"NAME=single more", {0, 0}, 0, "2:single"},
      {"NAME=(abcd, abcde)", {4, 0}, YB_BADVALUE, ""},
      {"NAME=(x;)", {0, 0}, YB_BADVALUE, ""},
      {"NAME=(x, y", {0, 0}, YB_BADVALUE, ""},
      {"NAME=(x,,y)", {0, 0}, YB_BADVALUE, ""},
      {"NAME=;", {0, 0}, YB_BADVALUE, ""},
  };
  WMPOOL *sys = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  for (const row &r : rows) {
    SCOPED_TRACE(r.stmt);
    // Starts as an address that is not null, so the handler has to store either a list or null
    // itself.
    YB_NODE *field[1] = {(YB_NODE *)1};
    wrcode rc = 1;
    in_task([&] {
      tokenize(r.stmt);
      YB_RECORD rec{"NAME", 4, 0, qw(&r.lim), vabagopt_dolist, 0};
      int32_t count = 0;
      rc = vabagopt_dolist(&cur.tok[0], nullptr, &rec, 0, sys, &count, field);
    });
    EXPECT_EQ(rc, r.rc);
    EXPECT_EQ(nodes(field[0]), r.nodes);
    // Items read before the refusal must not stay reachable through the field; the expected node
    // text is empty in these rows as well.
    if (r.rc) EXPECT_EQ(field[0], nullptr);
    // An accepted list belongs to the caller and goes back to the pool it was allocated from;
    // after a refusal the field is null and the loop does nothing.
    free_nodes(sys, field[0]);
  }
}

}  // namespace
