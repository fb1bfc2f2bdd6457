// Task identities and permission checks in the task world, in both
// vehicles, over a recording double of the security extension: what each
// service asks of it, the name forms of a log-on, the answers it maps, the
// identity that governs, and the permission semaphore's modes.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "world.h"
#include "../../../tasks/wtid.h"

using namespace world;

namespace {

// ---- the recording double ----
struct FakeId {
  // This has to stay the first member: the double casts between zn_identity* and FakeId* both
  // ways, which needs both at the same address.
  zn_identity pub;
  int refs;
  std::string name;
};
// Owns what new_id makes until TearDown deletes it. The process identity lies inside fake and is
// not in this list.
std::vector<FakeId *> ids;
// Only counts down and frees nothing, so a test can still read refs after the last release, as the
// check for 0 on the task's identity does.
int fake_release(void *o) {
  ((FakeId *)o)->refs--;
  return 0;
}
// The count starts at 1, which stands for the caller's own reference.
FakeId *new_id(const std::string &name) {
  FakeId *i = new FakeId{};
  i->pub.head.destroy = fake_release;
  i->refs = 1;
  i->name = name;
  ids.push_back(i);
  return i;
}

// The services are lambdas without captures stored as function pointers, so their state has to be
// reachable through this one global object.
struct Fake {
  zn_extension x{};
  zn_secure_ops ops{};
  FakeId *current = nullptr;  // null: the process identity
  FakeId process_id{};
  int logon_rc = 0;
  // Fails the current service only while a logged-on identity is set. With the process identity
  // current, the call before a log-on still succeeds and the one after it fails.
  bool current_fails_after_logon = false;
  int add_ref_rc = 0;
  // Names of the services in call order. Permission checks go to checks instead, and releases show
  // only in refs.
  std::vector<std::string> calls;
  std::string user, cred1, cred2;
  struct Check {
    zn_identity *id;
    std::string path;
    int access, mode;
  };
  std::vector<Check> checks;
} fake;

// Narrows each character to one byte, which is enough for the ASCII texts used here. A null text
// gives an empty string.
std::string text32(const zn_char32 *t, int n) {
  std::string s;
  for (int i = 0; t && i < n; i++) s += (char)t[i];
  return s;
}

void install_fake() {
  // Rebuilding the object in place puts every field back to its default, including the recorded
  // calls and the count of the process identity, while its address stays the same.
  fake.~Fake();
  new (&fake) Fake();
  fake.process_id.pub.head.destroy = fake_release;
  fake.process_id.name = "process";
  fake.x.head.destroy = [](void *) { return 0; };
  fake.ops.add_ref = [](zn_extension *, zn_identity *id, zn_identity **out) {
    fake.calls.push_back("add_ref");
    // A refusal returns before the count or the output is touched.
    if (fake.add_ref_rc) return fake.add_ref_rc;
    ((FakeId *)id)->refs++;
    *out = id;
    return 0;
  };
  fake.ops.current = [](zn_extension *, zn_identity **out) {
    fake.calls.push_back("current");
    if (fake.current_fails_after_logon && fake.current) return (int)ZN_NOTFOUND;
    FakeId *i = fake.current ? fake.current : &fake.process_id;
    // Each identity handed out carries a reference that the receiver has to release.
    i->refs++;
    *out = &i->pub;
    return 0;
  };
  fake.ops.revert = [](zn_extension *) {
    fake.calls.push_back("revert");
    fake.current = nullptr;
    return 0;
  };
  fake.ops.set_current = [](zn_extension *, zn_identity *id) {
    fake.calls.push_back("set " + ((FakeId *)id)->name);
    // The process identity is stored as null, so a test can compare current with nullptr to see
    // that it was restored. No reference is taken here.
    fake.current = (FakeId *)id == &fake.process_id ? nullptr : (FakeId *)id;
    return 0;
  };
  fake.ops.logon = [](zn_extension *, const zn_logon *r) {
    fake.user = text32(r->user, r->userlen);
    fake.cred1 = text32(r->cred1, r->cred1len);
    // The marker keeps a second credential that was not passed apart from one that is empty.
    fake.cred2 = r->cred2 ? text32(r->cred2, r->cred2len) : "<none>";
    fake.calls.push_back("logon");
    // The texts are recorded by now, but current is left alone, so a refused log-on changes no
    // identity.
    if (fake.logon_rc) return fake.logon_rc;
    fake.current = new_id(fake.user);
    return 0;
  };
  fake.ops.check = [](zn_extension *, zn_identity *id, const char *path, int32_t len, int access, int mode) {
    // The path is copied by its length, so it needs no terminating zero. The identity is kept as a
    // bare pointer, for comparison only.
    fake.checks.push_back({id, std::string(path, (size_t)len), access, mode});
    return ((FakeId *)id)->name == "deny" ? (int)ZN_SEC_DENIED : 0;
  };
  fake.ops.process = [](zn_extension *, zn_identity **out) {
    fake.calls.push_back("process");
    fake.process_id.refs++;
    *out = &fake.process_id.pub;
    return 0;
  };
  fake.x.ops = &fake.ops;
  vt_tgcb()->identity = &fake.x;
}

// A converter of the host encoding for the log-on: byte for byte.
zn_converter fake_conv;
// Each byte becomes one four-byte character, so "bob" needs 12 bytes of room. With less, nothing
// is written. Reading the source as uint8_t keeps bytes above 0x7F from being sign-extended.
int fake_convert(zn_converter *, const void *src, uint32_t n, void *dst, uint32_t room, uint32_t *written, int) {
  if (room < n * 4) return (int)ZN_CONV_ROOM;
  for (uint32_t i = 0; i < n; i++) ((zn_char32 *)dst)[i] = ((const uint8_t *)src)[i];
  *written = n * 4;
  return 0;
}

WTREB *cur() { return gcb_ptr<WTTCB>(GCB_WTSELF)->curreb; }

struct Identity : ::testing::TestWithParam<int> {
  void SetUp() override {
    boot(GetParam());
    vt_tgcb()->errlevel = 1;
    // Comes after boot because it enters the double in the block that vt_tgcb() gives.
    install_fake();
    fake_conv.convert = fake_convert;
    vt_tgcb()->conv[0] = qw(&fake_conv);
  }
  void TearDown() override {
    WTREB *r = cur();
    // The field is cleared without a release, since no test reads the counts after this point. It
    // is done before shutdown so that no pointer to a double is left in the environment.
    if (r->identity) r->identity = 0;
    vt_tgcb()->identity = nullptr;
    vt_tgcb()->conv[0] = 0;
    shutdown();
    // The doubles go last, once the task world that could still point to them has been shut down.
    for (FakeId *i : ids) delete i;
    ids.clear();
  }
  // Null texts are passed on as null with length 0, so a test can leave out the user, the
  // credential or the second credential.
  static wrcode logon(const char *user, const char *pw, zn_identity **out, const char *pw2 = nullptr) {
    return wtidhst(out, user, user ? (int32_t)strlen(user) : 0, pw, pw ? (int32_t)strlen(pw) : 0, pw2,
                   pw2 ? (int32_t)strlen(pw2) : 0);
  }
};

TEST_P(Identity, WithoutTheServiceEveryServiceAnswers80003035) {
  vt_tgcb()->identity = nullptr;
  zn_identity *h = (zn_identity *)1;
  EXPECT_EQ(logon("bob", "pw", &h), WTENOIDS);
  EXPECT_EQ(logon(nullptr, nullptr, &h), WTENOIDS);
  FakeId *i = new_id("someone");
  EXPECT_EQ(wtidadd(cur(), &i->pub), WTENOIDS);
  // htexperm is handed the identity, so it needs the service and fails. htchauth has to find one
  // first.
  EXPECT_EQ(htexperm("/x", 2, 1, &i->pub, 0), (int)WTENOIDS);
  EXPECT_EQ(htchauth("/x", 2, 1, 0), 0) << "no identity governs";
}

TEST_P(Identity, LogOnSendsTheNameAndRestoresTheIdentityBefore) {
  zn_identity *h = nullptr;
  // AUTHSERVER is in no option table: a plain name goes as given.
  for (const char *user : {"bob", "x\\bob", "x/bob"}) {
    SCOPED_TRACE(user);
    fake.calls.clear();
    ASSERT_EQ(logon(user, "secret", &h, "second"), W_RCOK);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(((FakeId *)h)->name, user);
    EXPECT_EQ(fake.user, user);
    EXPECT_EQ(fake.cred1, "secret");
    EXPECT_EQ(fake.cred2, "second");
    // The first current saves the identity to restore, logon makes the new one current, the second
    // current fetches it as the result, and the set puts the saved one back.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"current", "logon", "current", "set process"}));
    EXPECT_EQ(fake.current, nullptr) << "the process identity is current again";
    wtidfre(h);
  }
  ASSERT_EQ(logon("carol", "pw", &h), W_RCOK);
  EXPECT_EQ(fake.cred2, "<none>");
  // With another identity current before, that one is set again.
  FakeId *before = new_id("before");
  fake.current = before;
  fake.calls.clear();
  zn_identity *h2 = nullptr;
  ASSERT_EQ(logon("dave", "pw", &h2), W_RCOK);
  EXPECT_EQ(fake.calls.back(), "set before");
  EXPECT_EQ(fake.current, before);
  // Without a user or credentials: the process identity.
  zn_identity *p = nullptr;
  // "before" is still current here, so the result shows that the process identity is asked for and
  // not the current one.
  EXPECT_EQ(logon(nullptr, nullptr, &p), W_RCOK);
  EXPECT_EQ(p, &fake.process_id.pub);
}

TEST_P(Identity, RefusalsAndNoHandleWithoutSuccess) {
  struct {
    uint32_t status;
    wrcode rc;
  } cases[] = {
      {0x80BFD00Au, WTELOGON}, {0x80BFD00Bu, WTELOGON}, {0x80BFD047u, WTELOGON},
      {0x80BFD001u, WTENOIDN}, {0x803FC002u, W_ENOMEM},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.status);
    // The cast keeps the bit pattern. The values with the top bit set become negative ints, as a
    // service returning int would give them.
    fake.logon_rc = (int)c.status;
    // Starts as a non-null value, so the null seen after the call proves that the service cleared
    // it.
    zn_identity *h = (zn_identity *)1;
    EXPECT_EQ(logon("bob", "pw", &h), c.rc);
    EXPECT_EQ(h, nullptr);
  }
  // A log-on that succeeds but whose identity the service cannot give:
  // never 0 without a handle.
  fake.logon_rc = 0;
  fake.current_fails_after_logon = true;
  zn_identity *h = (zn_identity *)1;
  EXPECT_EQ(logon("bob", "pw", &h), WTENOIDN);
  EXPECT_EQ(h, nullptr);
  // A user without credentials, and a text the converter cannot carry.
  fake.current_fails_after_logon = false;
  // An empty user with a credential is refused, unlike a log-on with neither, which gives the
  // process identity.
  EXPECT_EQ(wtidhst(&h, "", 0, "pw", 2, nullptr, 0), WTENOIDN);
  // Stays in place for the rest of this test. SetUp puts fake_convert back for the next one.
  fake_conv.convert = [](zn_converter *, const void *, uint32_t, void *, uint32_t, uint32_t *, int) {
    return (int)ZN_CONV_SUBST;
  };
  fake.calls.clear();
  EXPECT_EQ(logon("bob", "pw", &h), WTENOIDN);
  EXPECT_EQ(h, nullptr);
  // Not even current was asked, so the texts are converted before the first call to the service.
  EXPECT_TRUE(fake.calls.empty()) << "nothing was sent";
}

// Calls wtid_compose directly with its own converter, because the log-on tests above only see
// names sent without a domain. It needs no booted task world.
TEST(IdentityNames, DomainGoesInFrontOfAPlainName) {
  auto conv = [](void *, const char *s, int32_t n, zn_char32 *d) {
    for (int32_t i = 0; i < n; i++) d[i] = (uint8_t)s[i];
    return true;
  };
  // The domain and a backslash go in front only when the domain is not empty and the user holds
  // neither separator: "bob" with "DOM" gives DOM\bob, while "x/bob" stays as it is.
  struct {
    const char *user, *domain, *sent;
  } cases[] = {
      {"bob", "DOM", "DOM\\bob"},
      {"bob", "", "bob"},
      {"x\\bob", "DOM", "x\\bob"},
      {"x/bob", "DOM", "x/bob"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.user);
    zn_char32 room[64];
    zn_logon req{};
    ASSERT_TRUE(wtid_compose(conv, nullptr, c.user, (int32_t)strlen(c.user), c.domain, (int32_t)strlen(c.domain),
                             "pw", 2, nullptr, 0, room, &req));
    EXPECT_EQ(text32(req.user, req.userlen), c.sent);
    EXPECT_EQ(text32(req.cred1, req.cred1len), "pw");
    EXPECT_EQ(req.cred2, nullptr);
  }
  zn_char32 room[16];
  zn_logon req{};
  EXPECT_FALSE(wtid_compose([](void *, const char *, int32_t, zn_char32 *) { return false; }, nullptr, "bob", 3,
                            "", 0, "pw", 2, nullptr, 0, room, &req));
}

TEST_P(Identity, GoverningIdentityAndTheCheck) {
  // No identity anywhere: allowed without a call.
  EXPECT_EQ(htchauth("/etc/hosts", 10, 1, 0), 0);
  EXPECT_TRUE(fake.checks.empty());
  zn_identity *got = nullptr;
  EXPECT_EQ(wtidget(cur(), 0, &got), WTENOIDN);
  // The environment's identity governs it and a child environment made under it.
  FakeId *owner = new_id("owner");
  ASSERT_EQ(wtidadd(cur(), &owner->pub), W_RCOK);
  EXPECT_EQ(owner->refs, 2) << "a reference of its own";
  WTREB *child = nullptr;
  // The child gets no identity of its own, so the owner found below can only come from its parent.
  ASSERT_EQ(wtrcrt(1, cur(), "CHILD", 5, 0, 0, 0, &child), 0);
  EXPECT_EQ(wtidget(child, 0, &got), W_RCOK);
  EXPECT_EQ(got, &owner->pub);
  EXPECT_EQ(htchauth("/a/b", 4, 2, qw(child)), 0);
  ASSERT_EQ(fake.checks.size(), 1u);
  EXPECT_EQ(fake.checks[0].id, &owner->pub);
  EXPECT_EQ(fake.checks[0].path, "/a/b");
  EXPECT_EQ(fake.checks[0].access, 2);
  EXPECT_EQ(fake.checks[0].mode, 0);
  wtrdel(child);
  // A refusal comes back as the check gives it.
  FakeId *deny = new_id("deny");
  ASSERT_EQ(wtidadd(cur(), &deny->pub), W_RCOK);
  // The count went from 1 to 2 with wtidadd and is back at 1 now that "deny" has taken its place.
  // So wtidget lends its pointer without adding a reference, and the deleted child left none
  // behind.
  EXPECT_EQ(owner->refs, 1) << "the environment's earlier identity was released";
  EXPECT_EQ(htchauth("/a", 2, 1, 0), (int)ZN_SEC_DENIED);
  // A task's identity governs it when its environments have none.
  wtid_drop(&cur()->identity);
  FakeId *tid = new_id("task");
  // Unlike wtidadd, this takes over the caller's reference: the count stays 1 and falls to 0 when
  // the identity is replaced by null below.
  ASSERT_EQ(wtidtst(1, &tid->pub), W_RCOK);
  EXPECT_EQ(wtidtgt(1, &got), W_RCOK);
  EXPECT_EQ(got, &tid->pub);
  fake.checks.clear();
  EXPECT_EQ(htchauth("/t", 2, 1, 1), 0);
  ASSERT_EQ(fake.checks.size(), 1u);
  EXPECT_EQ(fake.checks[0].id, &tid->pub);
  EXPECT_EQ(wtidtst(1, nullptr), W_RCOK);
  EXPECT_EQ(tid->refs, 0) << "released when replaced";
  EXPECT_EQ(wtidtgt(1, &got), WTENOIDN);
  // An unknown task gets a code of its own, distinct from a known task without an identity.
  EXPECT_EQ(wtidtgt(0x12345678, &got), WTSBDTSK);
  // The service's answers to a new reference.
  fake.add_ref_rc = (int)ZN_NOMEM;
  EXPECT_EQ(wtidadd(cur(), &owner->pub), W_ENOMEM);
  fake.add_ref_rc = (int)ZN_BADARG;
  EXPECT_EQ(wtidadd(cur(), &owner->pub), WTENOIDN);
  // The field was emptied by wtid_drop above, and neither failed add stored anything in it.
  EXPECT_EQ(cur()->identity, 0u);
}

TEST_P(Identity, PermissionSemaphoreModes) {
  FakeId *owner = new_id("owner");
  // Without an identity htchauth allows the access before any check, and no mode would be
  // recorded.
  ASSERT_EQ(wtidadd(cur(), &owner->pub), W_RCOK);
  WTSEM *sem = &vt_tgcb()->sem2;
  // A task deleted while holding the semaphore: the next check is told.
  Task t;
  // The task ends without vtsfr, so its deletion has to release the semaphore.
  spawn(t, "HOLDER", 5, [sem] { vtsgt(sem, 0); });
  join({&t});
  EXPECT_EQ(htchauth("/p", 2, 1, 0), 0);
  // Mode 0 here also shows that the first check freed the semaphore again, since a hold kept by
  // this task would give mode 2.
  EXPECT_EQ(htchauth("/p", 2, 1, 0), 0);
  // Held by the running task already.
  vtsgt(sem, 0);
  // The caller's hold is neither waited for nor given up: the check runs with mode 2, and the
  // caller still has to free the semaphore itself.
  EXPECT_EQ(htchauth("/p", 2, 1, 0), 0);
  EXPECT_EQ(wtstid(sem, 1), (int)WTSEMXME) << "still held by the caller";
  vtsfr(sem);
  EXPECT_EQ(wtstid(sem, 1), 0);
  ASSERT_EQ(fake.checks.size(), 3u);
  EXPECT_EQ(fake.checks[0].mode, 1) << "after the holder's deletion (0x3010)";
  EXPECT_EQ(fake.checks[1].mode, 0) << "the status word was reset";
  EXPECT_EQ(fake.checks[2].mode, 2);
}

// Runs each Identity test once per vehicle, with the vehicle's name as the suffix in place of an
// index.
INSTANTIATE_TEST_SUITE_P(Tasks, Identity, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return i.param == WT_MODE_CONTEXTS ? "contexts" : "threads";
                         });

}  // namespace
