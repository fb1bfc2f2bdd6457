// Shared harness of the tests that hand a statement's tokens to option-word
// parsers: a small tokenizer that reads as the session layer's does, the
// token services of print-vector slots 2 to 4 over it, a fixture that boots
// a task world with a converter double and the return-code subsystem
// (RcWorld, also for tests that need no tokens), and one that installs the
// token services over it (TaskWorld). The token tests differ only in what
// counts as a number token, which the caller names.
#pragma once
#include "options.h"
#include "supervisor.h"
#include "tasks/world.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tokharness {

// Number tokens: SIGNED_INTEGER digits with an optional leading "-";
// UNSIGNED_DECIMAL a digit first, then digits and ".".
enum class NumberRule { SIGNED_INTEGER, UNSIGNED_DECIMAL };

// The tokens of one statement; the context's current token (pos) is the
// option word a parser takes first.
struct stream {
  std::string text;
  std::vector<YS_TOKEN> tok;
  size_t pos = 0;
};
inline stream cur;

inline bool special(char c) { return strchr(";=(),", c) != nullptr; }

inline void tokenize(const char *s, NumberRule rule) {
  cur.text = s;
  cur.tok.clear();
  cur.pos = 0;
  const char *p = cur.text.c_str();
  while (*p) {
    if (*p == ' ') {
      p++;
      continue;
    }
    YS_TOKEN t{};
    t.text = p;
    if (*p == '\'') {
      p++;
      while (*p && *p != '\'') p++;
      if (*p) p++;
      t.kind = YS_TQUOTED;
    } else if (special(*p)) {
      p++;
      t.kind = YS_TSPECIAL;
    } else {
      const char *s0 = p;
      bool num = isdigit((unsigned char)*p) || (rule == NumberRule::SIGNED_INTEGER && *p == '-');
      while (*p && *p != ' ' && !special(*p) && *p != '\'') {
        bool digit = isdigit((unsigned char)*p);
        bool allowed = rule == NumberRule::SIGNED_INTEGER ? digit || (p == s0 && *p == '-') : digit || *p == '.';
        if (!allowed) num = false;
        p++;
      }
      t.kind = num ? YS_TNUMBER : YS_TNAME;
    }
    t.len = (uint16_t)(p - t.text);
    cur.tok.push_back(t);
  }
  YS_TOKEN e{};
  e.kind = YS_TEND;
  e.text = p;
  cur.tok.push_back(e);
}

// Slot 2: the token after prev (null: the context's current one); a null
// context is the statement of cur.
inline YS_TOKEN *tk_after(void *ctx, YS_TOKEN *prev, word) {
  stream *s = ctx ? (stream *)ctx : &cur;
  if (!prev) return &s->tok[s->pos];
  size_t i = (size_t)(prev - s->tok.data());
  return i + 1 < s->tok.size() ? prev + 1 : &s->tok.back();
}
// Slot 3: a quoted token's text without its quotes.
inline int32_t tk_quoted(const YS_TOKEN *t, char *target) {
  if (t->kind != YS_TQUOTED || t->len < 2) return -1;
  int32_t n = t->len - 2;
  if (target) memcpy(target, t->text + 1, (size_t)n);
  return n;
}
// Slot 4: a token's value as a number; 1 when it is none.
inline int32_t tk_number(const YS_TOKEN *t, double *out) {
  std::string s(t->text, t->len);
  char *e = nullptr;
  *out = strtod(s.c_str(), &e);
  return *e ? 1 : 0;
}

inline word printv[YP_SLOTS];

// The return-code subsystem asks for converters; the world's library double
// offers none, so this one gives a converter that is never used.
inline int fake_nls;
inline zn_converter fake_conv;
inline zn_converter *fake_converter_create(zn_handle *, int, int) { return &fake_conv; }

// A booted task world (user contexts) with the return-code subsystem;
// in_task runs a body in a task of its own, so that each gets a fresh
// return-code list.
class RcWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    world::boot(WT_MODE_CONTEXTS);
    zn_handle *h = qp<zn_handle>(gcb_word(GCB_ZNHANDLE));
    saved = h->ops;
    ops = *saved;
    ops.converter_create = fake_converter_create;
    h->ops = &ops;
    h->nls = &fake_nls;
    ASSERT_EQ(wrinit(), 0);
  }
  void TearDown() override {
    wrterm();
    zn_handle *h = qp<zn_handle>(gcb_word(GCB_ZNHANDLE));
    h->ops = saved;
    h->nls = nullptr;
    world::shutdown();
  }
  void in_task(std::function<void()> fn, const char *name = "BAGS") {
    world::Task t;
    world::spawn(t, name, 5, fn);
    world::join({&t});
  }
  const zn_ops *saved = nullptr;
  zn_ops ops{};
};

// RcWorld with the token services in the print vector.
class TaskWorld : public RcWorld {
 protected:
  void SetUp() override {
    RcWorld::SetUp();
    if (HasFatalFailure()) return;
    memset(printv, 0, sizeof printv);
    printv[YP_STKAFTER] = qw((void *)tk_after);
    printv[YP_STKQUOTED] = qw((void *)tk_quoted);
    printv[YP_STKNUMBER] = qw((void *)tk_number);
    savedpv = v_global_gcb_anchor[GCB_PRINTV];
    v_global_gcb_anchor[GCB_PRINTV] = qw(printv);
  }
  void TearDown() override {
    v_global_gcb_anchor[GCB_PRINTV] = savedpv;
    RcWorld::TearDown();
  }
  word savedpv = 0;
};

}  // namespace tokharness
