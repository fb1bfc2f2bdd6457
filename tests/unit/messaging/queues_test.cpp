// Message queues: the tables of ids, handles, names, modes and slot lists,
// and scenarios of tasks exchanging messages, each run in both vehicles
// with the same expected event log.
#include <gtest/gtest.h>
#include <cstring>
#include "../tasks/world.h"
#include "../../../tasks/whlocal.h"

using namespace world;

namespace {

// Shows a return code as unsigned hex, so a negative code appears in the event logs in the form
// 80005005 and the warnings as short numbers such as 5001.
std::string h(int rc) { return hex((word)rc); }

// Scoped set-up: the tasking world is booted first because whinit needs it, and taken down in the
// reverse order. A test that returns early still leaves nothing behind for the next one.
struct Booted {
  explicit Booted(int mode) {
    boot(mode);
    vt_tgcb()->errlevel = 1;
    EXPECT_EQ(0, whinit());
  }
  ~Booted() {
    whterm();
    shutdown();
  }
};

// The parameters are ordered by how often the tests need them, not in whcreat's order, where the
// flags come last. With the defaults the queue has no name, no fixed message length and no limit
// on waiting messages.
word make(word name = 0, word flags = 0, word fixlen = 0, word maxcnt = 0) {
  word id = 0;
  EXPECT_EQ(0, whcreat(name, &id, fixlen, maxcnt, 1, flags));
  return id;
}
word open_(word id, word mode) {
  word hd = 0;
  EXPECT_EQ(0, whopen(id, &hd, mode, 1));
  return hd;
}
// The zero byte of the text is not part of the message. The tag 7 is what the receiver finds in
// its own descriptor, as short_buffers shows. Without WHF_WAIT or an ECB the call returns once the
// message is queued.
int send(word hd, const char *text, word dflags = 0, word flags = 0, WTECB *ecb = nullptr) {
  WHDESC d = {7, (void *)text, (word)strlen(text), dflags, 0};
  return whsend(hd, &d, flags, ecb);
}
// A receive into a 64-byte buffer: "CODE:TEXT"; n of them joined by blanks.
std::string recv(word hd, word flags = 0) {
  // The buffer is shared by every call and overwritten by the next one, so the text is copied into
  // the returned string at once. On failure only the code comes back, for example "5001" for a
  // queue with nothing to read.
  static char buf[64];
  WHDESC d = {0, buf, sizeof buf, 0, 0};
  int rc = whrecv(hd, &d, flags, nullptr);
  return h(rc) + (rc == 0 ? ":" + std::string(buf, d.len) : "");
}
// Failed receives count among the n, so asking for one more than was sent proves that the queue
// has run dry: "0:after 5001".
std::string recvs(word hd, int n) {
  std::string t;
  for (int i = 0; i < n; i++) t += (i ? " " : "") + recv(hd);
  return t;
}

// ---- Tables of the blocks and their values ----

TEST(Queues, IdsAndHandlesAreRefusedAfterTheirSlotIsReused) {
  Booted b(WT_MODE_CONTEXTS);
  word first = make();
  word hd = open_(first, WHO_SEND);
  // The top bits mark the kind of value, 1 for a queue and 2 for a handle. The low ten bits are
  // the slot, and the bits between change when a slot is used again, which is how an old value is
  // told from a new one.
  EXPECT_EQ(0x10000000u, first);
  EXPECT_EQ(0x20000000u, hd);
  EXPECT_EQ(0, whclose(hd));
  EXPECT_EQ(0, whdstry(first));
  // 1,023 more queues and handles, each made and given up: the counter then
  // comes round to the old slots with other values.
  word id = 0, last = 0;
  // Giving both up in the same round keeps this task far below its limit of ten queues and ten
  // handles.
  for (int i = 0; i < 1023; i++) {
    id = make();
    last = open_(id, WHO_SEND);
    EXPECT_EQ(0, whclose(last));
    EXPECT_EQ(0, whdstry(id));
  }
  // This is the 1,025th queue. The 1,024 before it went once round the slots, so it lands in the
  // slot of the first one but with another value in the upper bits.
  id = make();
  EXPECT_EQ(first & 1023u, id & 1023u) << "the slot is used again";
  word again = open_(id, WHO_RECV);
  EXPECT_EQ(hd & 1023u, again & 1023u);
  word out = 0;
  // The same stale id is refused with a different code by each kind of call: WHEQGONE on open,
  // WHENOQUE on a query and WHEBDHND on destroy.
  EXPECT_EQ((int)WHEQGONE, whopen(first, &out, WHO_SEND, 1));
  EXPECT_EQ((int)WHENOQUE, whqinfo(first, &out));
  EXPECT_EQ((int)WHEBDHND, whdstry(first));
  EXPECT_EQ((int)WHEBDHND, whclose(hd));
  EXPECT_EQ((int)WHEBDHND, whclose(last));
  EXPECT_EQ((int)WHEBDHND, whfree(hd, nullptr, 0));
  WHDESC d = {};
  EXPECT_EQ((int)WHEBDHND, whsend(hd, &d, 0, nullptr));
  EXPECT_EQ((int)WHEBDHND, whrecv(hd, &d, 0, nullptr));
  // Values without their marking bit are refused too.
  EXPECT_EQ((int)WHENOQUE, whqinfo(id & ~0x10000000u, &out));
  EXPECT_EQ((int)WHEBDHND, whclose(again & ~0x20000000u));
  EXPECT_EQ(0, whclose(again));
}

TEST(Queues, NamesAreValuesNotTexts) {
  Booted b(WT_MODE_CONTEXTS);
  // Two arrays with equal text but different addresses. The name handed over is the address as a
  // word, so they name two different queues.
  static char one[] = "QUEUE", two[] = "QUEUE";
  word a = make(qw(one));
  word id = 0;
  EXPECT_EQ((int)WHEEXIST, whcreat(qw(one), &id, 0, 0, 1, 0));
  EXPECT_EQ(0u, id) << "the caller's word is written only on success";
  word c = make(qw(two));
  EXPECT_NE(a, c);
  EXPECT_EQ(0, whfind(qw(two), &id));
  EXPECT_EQ(c, id);
  id = 5;
  EXPECT_EQ((int)WHENOQUE, whfind(0, &id));
  EXPECT_EQ(5u, id);
  // A name that no queue has sets the caller's word to all ones, while the name 0 above is refused
  // before the word is touched.
  EXPECT_EQ((int)WHENOQUE, whfind(qw(&id), &id));
  EXPECT_EQ(0xFFFFFFFFu, id);
  EXPECT_EQ(0, whdstry(a));
  EXPECT_EQ((int)WHENOQUE, whfind(qw(one), &id));
  EXPECT_NE(0u, make(qw(one))) << "the name is free again";
}

TEST(Queues, OpenModes) {
  Booted b(WT_MODE_CONTEXTS);
  // The counts below show the bits: 1 receives, 2 sends and 4 starts at the oldest message. Bit 4
  // is only valid together with receive, so 5 and 7 pass while 4 and 6 fail. Modes with other
  // bits, 8 and 0x11, fail too.
  struct { word mode; int rc; } cases[] = {
      {0, (int)WHEBDMOD}, {4, (int)WHEBDMOD}, {8, (int)WHEBDMOD}, {6, (int)WHEBDMOD},
      {0x11, (int)WHEBDMOD}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {7, 0},
  };
  word id = make();
  for (auto &c : cases) {
    word hd = 0;
    EXPECT_EQ(c.rc, whopen(id, &hd, c.mode, 1)) << "mode " << c.mode;
    // The handle word stays 0 when the open is refused.
    EXPECT_EQ(c.rc == 0, hd != 0) << "mode " << c.mode;
  }
  word info[6];
  EXPECT_EQ(0, whqinfo(id, info));
  EXPECT_EQ(vt_id(vt_running()), info[0]);
  // Modes 2, 3 and 7 contain the send bit. Modes 1, 3, 5 and 7 contain the receive bit, so a
  // handle for both is counted twice.
  EXPECT_EQ(3u, info[4]) << "send handles";
  EXPECT_EQ(4u, info[5]) << "receive handles";
}

TEST(Queues, ExclusiveQueueTakesOneReceiver) {
  Booted b(WT_MODE_CONTEXTS);
  // The flag 1 makes the queue exclusive. Asking for send as well does not get a second receiver
  // in, senders are not limited, and closing the receiver makes room for another.
  word id = make(0, 1);
  word r = open_(id, WHO_RECV), hd = 0;
  EXPECT_EQ((int)WHEEXCL, whopen(id, &hd, WHO_RECV | WHO_SEND, 1));
  EXPECT_EQ((int)WHEEXCL, whopen(id, &hd, WHO_RECV, 1));
  open_(id, WHO_SEND);
  open_(id, WHO_SEND);
  EXPECT_EQ(0, whclose(r));
  open_(id, WHO_RECV);
}

TEST(Queues, SlotListLimits) {
  Booted b(WT_MODE_CONTEXTS);
  // A task's lists hold ten queues and ten handles; an add wraps round from
  // its hint, so an entry freed below it is found again.
  word ids[10];
  for (word &i : ids) i = make();
  word id = 0;
  EXPECT_EQ((int)W_ENOMEM, whcreat(0, &id, 0, 0, 1, 0)) << "the 11th queue of a task";
  word info[6];
  EXPECT_EQ((int)WHENOQUE, whqinfo(id, info)) << "the refused queue is undone";
  // Frees an entry in the middle of the full list. The next add has to wrap round to find it,
  // since no entry behind its hint is free.
  EXPECT_EQ(0, whdstry(ids[2]));
  ids[2] = make();
  word hs[10];
  for (word &x : hs) x = open_(ids[0], WHO_SEND);
  word hd = 0;
  EXPECT_EQ((int)W_ENOMEM, whopen(ids[0], &hd, WHO_SEND, 1)) << "the 11th handle of a task";
  whqinfo(ids[0], info);
  EXPECT_EQ(10u, info[4]) << "the refused open is undone";
  EXPECT_EQ(0, whclose(hs[0]));
  open_(ids[0], WHO_SEND);
  // A destroyed queue's handles leave their owner's list.
  EXPECT_EQ(0, whdstry(ids[0]));
  // These ten opens fit only if destroying ids[0] took its ten handles out of this task's list.
  // Otherwise the first of them would already be refused.
  for (int i = 0; i < 10; i++) open_(ids[1], WHO_SEND);
}

void queues_of_tasks() {
  // The 101st live queue and the 21st handle of one queue, made by eleven
  // tasks of ten queues each.
  Task t[11];
  // Static, so that the tasks can share it. Task 0 sets it with its first queue, and the others
  // open handles on it.
  static word firstq;
  for (int i = 0; i < 11; i++)
    spawn(t[i], ("Q" + std::to_string(i)).c_str(), 5, [i] {
      // Ten tasks of ten queues reach the limit of 100, so all ten tries of the eleventh task are
      // refused and noted.
      for (int k = 0; k < 10; k++) {
        word id = 0;
        int rc = whcreat(0, &id, 0, 0, 1, 0);
        if (i == 0 && k == 0) firstq = id;
        if (rc) note("task " + std::to_string(i) + " queue " + std::to_string(k) + " " + h(rc));
      }
      // Two handles from each of the first ten tasks make 20 on one queue, so both opens of the
      // eleventh task are refused. Its own list is still empty, so it is the queue's limit that is
      // met.
      for (int k = 0; k < 2; k++) {
        word hd = 0;
        int rc = whopen(firstq, &hd, WHO_SEND, 1);
        if (rc) note("task " + std::to_string(i) + " handle " + std::to_string(k) + " " + h(rc));
      }
      WTECB forever{};
      WTECB *l[1] = {&forever};
      // The first ten tasks wait on an ECB that nobody posts, because their queues would go away
      // with them. The eleventh ends by itself, which tells the main task that all the tries are
      // over.
      if (i < 10) wtgwait(nullptr, 1, 1, l);
    });
  join({&t[10]});
  for (int i = 0; i < 10; i++) wtdelet(t[i].id, 0, 0);
  join({&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9]});
  // Task 0 made this queue and has been deleted, so the query must fail.
  word info[6];
  note(std::string("queue left ") + (whqinfo(firstq, info) == 0 ? "yes" : "no"));
}

TEST(Queues, InitialisationFailsOnlyForMemoryAndLeavesNothing) {
  // Booted is not used here, since it expects whinit to succeed.
  boot(WT_MODE_CONTEXTS);
  vt_tgcb()->errlevel = 1;
  // The quota is spent and a scratch pool holds every puddle the mapped
  // storage can still give: the private pool gets no storage.
  VM_GCB *g = vm_gcb();
  word *cell = g->inuseaddr ? g->inuseaddr : &g->privinuse;
  word size = g->memsize;
  // With the limit set to what is in use now, no further storage can be charged against the quota.
  g->memsize = *cell;
  WMPOOL *scratch = nullptr;
  ASSERT_EQ(0, wmtpc(&scratch, 0, 16384, WM_NORECL, vt_tgcb()->maintask));
  int blocks = 0;
  while (blocks < 100000 && scratch->alloc(scratch, 8192, WM_NORECL)) blocks++;
  // Reaching the loop's bound would mean that the pool never refused, and the whinit below would
  // then prove nothing.
  EXPECT_LT(blocks, 100000);
  EXPECT_EQ((int)W_ENOMEM, whinit());
  EXPECT_EQ(nullptr, wh_gcb());
  word id = 0;
  EXPECT_EQ((int)W_ENOMEM, whcreat(0, &id, 0, 0, 1, 0)) << "no messaging block";
  // The scratch pool is given back and the limit restored before the next try. A failed whinit
  // must leave the module able to start later.
  wmpoold(scratch);
  g->memsize = size;
  EXPECT_EQ(0, whinit());
  EXPECT_EQ(0, whinit()) << "a second initialisation keeps the block";
  EXPECT_NE(nullptr, wh_gcb());
  whterm();
  EXPECT_EQ(nullptr, wh_gcb());
  // Ending a second time, with the block already gone, must do no harm.
  whterm();
  shutdown();
}

// ---- Scenarios ----

void two_receivers() {
  // A normal message is read by exactly one receiver; a keep-after-read
  // message by each, the last one consuming it.
  word id = make();
  // Both receivers are open before the sends, so the kept message has two readers to wait for.
  word s = open_(id, WHO_SEND), r1 = open_(id, WHO_RECV), r2 = open_(id, WHO_RECV);
  send(s, "normal");
  send(s, "kept", WHD_KEEP);
  word info[6];
  note("r1 " + recv(r1));
  note("r2 " + recv(r2));
  // info[3] is the number of messages still queued. It is 1 here because r1 has not read the kept
  // message yet, and 0 once it has.
  whqinfo(id, info);
  note("left " + std::to_string(info[3]));
  note("r1 " + recv(r1));
  note("r2 " + recv(r2));
  whqinfo(id, info);
  note("left " + std::to_string(info[3]));
  note("r1 " + recv(r1));
  note("r2 " + recv(r2));
}

void keep_then_normal() {
  // Keep-after-read messages ahead of a normal one: each reader gets both
  // kept ones, the normal one goes to one of them, and every message is
  // consumed in the end.
  word id = make();
  word s = open_(id, WHO_SEND), r1 = open_(id, WHO_RECV), r2 = open_(id, WHO_RECV);
  send(s, "k1", WHD_KEEP);
  send(s, "k2", WHD_KEEP);
  send(s, "n");
  note("r1 " + recvs(r1, 2));
  // r2 is the last reader of k1 and k2, so its receives consume them. It also takes n, which
  // leaves r1 with 5001.
  note("r2 " + recvs(r2, 3));
  note("r1 " + recv(r1));
  word info[6];
  whqinfo(id, info);
  note("left " + std::to_string(info[3]));
}

void urgent_first() {
  word id = make();
  word s = open_(id, WHO_SEND), r = open_(id, WHO_RECV);
  send(s, "n1");
  send(s, "u1", WHD_URGENT);
  send(s, "n2");
  send(s, "u2", WHD_URGENT);
  // Urgent messages pass the normal ones but keep their order among themselves, so u2 comes after
  // u1. The fifth receive finds nothing.
  for (int i = 0; i < 5; i++) note(recv(r));
}

void open_sees_later_messages() {
  word id = make();
  // r0 must be open before the first send, which would otherwise be refused for want of a
  // receiver. As it has not read "before", that message is still queued when the other two handles
  // are opened.
  word s = open_(id, WHO_SEND), r0 = open_(id, WHO_RECV);
  send(s, "before", WHD_KEEP);
  // Without WHO_START a handle sees only what is sent after its open. With it, messages still
  // queued are read as well.
  word late = open_(id, WHO_RECV), start = open_(id, WHO_RECV | WHO_START);
  send(s, "after", WHD_KEEP);
  note("late " + recvs(late, 2));
  note("start " + recvs(start, 3));
  note("r0 " + recvs(r0, 3));
}

void sending_refusals() {
  // Messages must be exactly 4 bytes long, and at most 2 may wait.
  word id = make(0, 0, 4, 2);
  word s = open_(id, WHO_SEND);
  note("no receiver " + h(send(s, "abcd")));
  word r = open_(id, WHO_RECV);
  note("length " + h(send(s, "abc")));
  // An answer needs somewhere to go: a waiting sender or an ECB. With neither, the send is
  // refused.
  note("reply without wait " + h(send(s, "abcd", WHD_REPLY)));
  note("by receive handle " + h(send(r, "abcd")));
  // Two declarations, so that the sends happen in a fixed order. They fill the queue to its limit
  // of 2, the third is refused with 80005008, and reading one makes room for "wxyz".
  std::string one = h(send(s, "abcd")), two = h(send(s, "abcd"));
  note("one " + one + " two " + two + " three " + h(send(s, "abcd")));
  note(recv(r));
  note("again " + h(send(s, "wxyz")));
  // The empty text has the wrong length and the queue is full again, but the wrong kind of handle
  // is what gets reported.
  std::string nothing = h(send(r, ""));
  note("nothing " + nothing + " " + h(whhook()) + " " + h(whpeek()) + " " + h(whuhook()));
}

void short_buffers() {
  word id = make();
  word s = open_(id, WHO_SEND), r = open_(id, WHO_RECV), r2 = open_(id, WHO_RECV);
  send(s, "0123456789");
  char small[4];
  WHDESC d = {0, small, sizeof small, 0, 0};
  // The 10 bytes do not fit into 4. The receive fails with 5006, puts the needed length into d.len
  // and keeps the message for this handle, so r2 finds nothing.
  int rc = whrecv(r, &d, 0, nullptr);
  note("short " + h(rc) + " needs " + std::to_string(d.len));
  note("other " + recv(r2) + " (held for the first)");
  // d.len now holds the needed 10 and must be set back to the buffer's real size, or the next
  // receive could write past it.
  d.len = sizeof small;
  rc = whrecv(r, &d, WHF_TRUNC, nullptr);
  note("cut " + h(rc) + " " + std::string(small, d.len));
  send(s, "allocated");
  // With no buffer given, the receive allocates one of the message's size. The caller owns it and
  // gives it back through whfree with the same length.
  WHDESC a = {0, nullptr, 0, 0, 0};
  rc = whrecv(r2, &a, 0, nullptr);
  note("alloc " + h(rc) + " " + std::string((char *)a.data, a.len) + " tag " + std::to_string(a.tag));
  note("free " + h(whfree(r2, a.data, a.len)));
  // The storage must live until the message is read, because only its address is passed on.
  static char text[] = "by reference";
  WHDESC br = {1, text, (word)strlen(text), WHD_BYREF, 0};
  whsend(s, &br, 0, nullptr);
  WHDESC got = {0, small, sizeof small, 0, 0};
  // The 4-byte buffer does not matter here: d.data is replaced by the sender's address, so 12
  // bytes arrive without a length error.
  rc = whrecv(r, &got, 0, nullptr);
  note("byref " + h(rc) + (got.data == text ? " same address" : " copied") + " " + std::to_string(got.len));
}

void producer_consumers() {
  // A producer's synchronous sends: one consumed, one answered by whsync.
  static word id, s, r;
  id = make();
  s = open_(id, WHO_SEND);
  r = open_(id, WHO_RECV);
  Task p, c;
  spawn(c, "C", 5, [] {
    for (int i = 0; i < 3; i++) {
      char buf[32];
      WHDESC d = {0, buf, sizeof buf, 0, 0};
      int rc = whrecv(r, &d, WHF_WAIT, nullptr);
      note("C got " + h(rc) + " " + std::string(buf, d.len) + (d.flags & WHD_REPLY ? " reply " : "") +
           (d.flags & WHD_REPLY ? std::to_string(d.reply) : ""));
      if (d.flags & WHD_REPLY) {
        // No waiting message has this reply number. The call is refused and the sender goes on
        // waiting for the right one.
        note("C bad reply " + h(whsync(r, d.reply + 100, 0)));
        // The value 0x1234 becomes the result of the sender's wait, as the return code of whsend
        // or as the code in its ECB.
        note("C sync " + h(whsync(r, d.reply, 0x1234)));
      }
    }
  });
  spawn(p, "P", 5, [] {
    // Without WHD_REPLY the wait ends when the message is consumed, with 0. With it, reading is
    // not enough and the sender waits for whsync.
    note("P send " + h(send(s, "plain", 0, WHF_WAIT)));
    note("P ask " + h(send(s, "question", WHD_REPLY, WHF_WAIT)));
    WTECB e{};
    note("P async " + h(send(s, "later", WHD_REPLY, 0, &e)));
    WTECB *l[1] = {&e};
    wtgwait(nullptr, 1, 1, l);
    note("P async posted " + h(e.code));
  });
  join({&p, &c});
}

void async_receive_then_close() {
  word id = make();
  word s = open_(id, WHO_SEND), r = open_(id, WHO_RECV), r2 = open_(id, WHO_RECV);
  static char b1[16], b2[16];
  static WHDESC d1, d2;
  // The descriptors and buffers are filled when a message arrives, long after whrecv has returned,
  // so they have to outlive the call.
  d1 = {0, b1, sizeof b1, 0, 0};
  d2 = {0, b2, sizeof b2, 0, 0};
  WTECB e1{}, e2{};
  int rc = whrecv(r, &d1, 0, &e1);
  note("async " + h(rc) + " posted " + std::to_string(e1.posted));
  note("async " + h(whrecv(r2, &d2, 0, &e2)));
  // The message goes to the receive that was registered first and completes it: d1.len and the
  // text are set by the time e1 is posted. The second stays pending until its handle is closed.
  send(s, "hello");
  note("e1 " + std::to_string(e1.posted) + " " + h(e1.code) + " " + std::string(b1, d1.len));
  note("e2 " + std::to_string(e2.posted));
  note("close " + h(whclose(r2)));
  note("e2 " + std::to_string(e2.posted) + " " + h(e2.code));
}

void close_posts_waiters() {
  // Closing a handle posts its waiter, and the sender of a message that only
  // the closed handle could read, with 0x8000500B.
  static word id, s, r;
  id = make();
  s = open_(id, WHO_SEND);
  r = open_(id, WHO_RECV);
  Task w, p, c;
  // W has to be waiting before X closes the handle. The other way round, its receive would be
  // refused for a bad handle instead of being ended by the close.
  spawn(w, "W", 5, [] { note("W " + recv(r, WHF_WAIT)); });
  spawn(c, "X", 6, [] {
    note("X closes " + h(whclose(r)));
  });
  join({&w, &c});
  // A new receiver is needed, since without one P's send would be refused at once and never wait.
  r = open_(id, WHO_RECV);
  spawn(p, "P", 5, [] { note("P " + h(send(s, "unread", 0, WHF_WAIT))); });
  spawn(c, "X", 6, [] { note("X closes " + h(whclose(r))); });
  join({&p, &c});
}

void destroy_by_deleting_creator() {
  // Deleting the task that made a queue destroys it: the waiting sender of
  // a message that a second receiver has not read is posted with 0x80005003.
  static word id, s, r;
  static WTECB made;
  memset(&made, 0, sizeof made);
  Task owner, w, p;
  spawn(owner, "O", 4, [] {
    id = make();
    // Posted after the id is stored, so the main task does not open a queue that is not there yet.
    wtgpost(&made, 0);
    WTECB forever{};
    WTECB *l[1] = {&forever};
    wtgwait(nullptr, 1, 1, l);
  });
  WTECB *l[1] = {&made};
  wtgwait(nullptr, 1, 1, l);
  s = open_(id, WHO_SEND);
  r = open_(id, WHO_RECV);
  // This handle never reads. It keeps the WHD_KEEP message unconsumed after W has read it, and so
  // keeps P waiting.
  open_(id, WHO_RECV);
  spawn(w, "W", 5, [] { note("W " + recv(r, WHF_WAIT)); });
  spawn(p, "P", 5, [] { note("P " + h(send(s, "x", WHD_KEEP, WHF_WAIT))); });
  join({&w});
  note("W read it, P waits for the second reader");
  wtdelet(owner.id, 0, 0);
  join({&owner, &p});
  word info[6];
  note("queue " + h(whqinfo(id, info)) + " handle " + h(whclose(s)));
}

void deleted_sender_is_detached() {
  // A task deleted while its synchronous message waits: the message forgets
  // the ECB on the task's stack, and its later reading posts nothing.
  static word id, s, r;
  static WTECB sending;
  memset(&sending, 0, sizeof sending);
  id = make();
  s = open_(id, WHO_SEND);
  r = open_(id, WHO_RECV);
  Task p;
  spawn(p, "P", 5, [] {
    // Posted before the send, as P does not come back from it. The test relies on P reaching its
    // wait before the main task deletes it; otherwise there would be no message to read.
    wtgpost(&sending, 0);
    send(s, "orphan", 0, WHF_WAIT);
    note("P never");
  });
  WTECB *l[1] = {&sending};
  wtgwait(nullptr, 1, 1, l);
  wtdelet(p.id, 0, 0);
  join({&p});
  note("read " + recv(r));
}

void select_cases() {
  word id[3], s[3], r[3];
  for (int i = 0; i < 3; i++) {
    id[i] = make();
    s[i] = open_(id[i], WHO_SEND);
    r[i] = open_(id[i], WHO_RECV);
  }
  // whslct overwrites the caller's list: handles that are ready stay and the others become 0.
  // "R0R" means that the first and third are ready. The list is therefore copied afresh from r
  // before another call.
  auto show = [](word *a, word *r) {
    std::string t;
    for (int i = 0; i < 3; i++) t += a[i] == r[i] ? "R" : a[i] == 0 ? "0" : "?";
    return t;
  };
  word a[3];
  memcpy(a, r, sizeof a);
  { int src = whslct(3, a, 0, nullptr);
  note("none " + h(src) + " " + show(a, r)); }
  send(s[0], "a");
  send(s[2], "c");
  memcpy(a, r, sizeof a);
  { int src = whslct(3, a, WHF_ALL, nullptr);
  note("all " + h(src) + " " + show(a, r)); }
  memcpy(a, r, sizeof a);
  { int src = whslct(3, a, 0, nullptr);
  note("any " + h(src) + " " + show(a, r)); }
  // An asynchronous select for all three: posted once the third is sent.
  static word b[3];
  memcpy(b, r, sizeof b);
  static WTECB e;
  memset(&e, 0, sizeof e);
  int arc = whslct(3, b, WHF_ALL, &e);
  note("async " + h(arc) + " posted " + std::to_string(e.posted));
  send(s[1], "b");
  note("posted " + std::to_string(e.posted) + " " + h(e.code) + " " + show(b, r));
  // An invalid handle: refused, and nothing stays registered.
  memcpy(a, r, sizeof a);
  // A send handle cannot be selected for receiving. In the result its place is 0.
  a[1] = s[1];
  { int src = whslct(3, a, 0, nullptr);
  note("invalid " + h(src) + " " + show(a, r)); }
  // Empties the three queues, so that the selects below find nothing ready.
  recv(r[0]), recv(r[1]), recv(r[2]);
  // A handle found invalid while the wait is registered: the registrations
  // already made are taken back.
  static word c[3];
  memcpy(c, r, sizeof c);
  // Flips the lowest bit above the ten slot bits: the slot is right but the value is not the one
  // given out.
  c[2] = r[2] ^ 0x400;
  memset(&e, 0, sizeof e);
  { int src = whslct(3, c, 0, &e);
  note("stale " + h(src) + " " + show(c, r)); }
  // The call above has cleared the bad entry, so the list is built again with the stale handle in
  // it.
  memcpy(c, r, sizeof c);
  // Called directly to reach the registering step, where the first two handles are entered before
  // the third is refused.
  c[2] = r[2] ^ 0x400;
  { int src = wh_add_slct_wait(3, c, 0, &e, 1);
  note("wait " + h(src) + " " + show(c, r)); }
  word info[6];
  // Had the registration on this queue been left behind, destroying the queue would post e. It
  // must stay unposted.
  int drc = whdstry(id[0]);
  note("destroy " + h(drc) + " posted " + std::to_string(e.posted) + " " + h(whqinfo(id[0], info)));
}

void waiting_select() {
  static word id, s, r[2];
  id = make();
  s = open_(id, WHO_SEND);
  // This queue stays empty, so the wait must end through the second handle alone, giving "0R".
  r[0] = open_(make(), WHO_RECV);
  r[1] = open_(id, WHO_RECV);
  Task w, p;
  spawn(w, "W", 5, [] {
    word a[2] = {r[0], r[1]};
    int rc = whslct(2, a, WHF_WAIT, nullptr);
    note("W " + h(rc) + " " + (a[0] ? "R" : "0") + (a[1] ? "R" : "0"));
  });
  spawn(p, "P", 5, [] { note("P sends"); send(s, "x"); });
  join({&w, &p});
}

// The expected text is the scenario's notes in order, joined by commas. The name becomes part of a
// test name, so it must be unique and hold only letters, digits and underscores.
struct Scenario {
  const char *name;
  void (*run)();
  const char *expected;
};

const Scenario scenarios[] = {
    {"two_receivers", two_receivers,
     "r1 0:normal,r2 0:kept,left 1,r1 0:kept,r2 5001,left 0,r1 5001,r2 5001"},
    {"keep_then_normal", keep_then_normal, "r1 0:k1 0:k2,r2 0:k1 0:k2 0:n,r1 5001,left 0"},
    {"urgent_first", urgent_first, "0:u1,0:u2,0:n1,0:n2,5001"},
    {"open_sees_later_messages", open_sees_later_messages,
     "late 0:after 5001,start 0:before 0:after 5001,r0 0:before 0:after 5001"},
    {"sending_refusals", sending_refusals,
     "no receiver 5002,length 8000500a,reply without wait 8000500e,by receive handle 80005005,"
     "one 0 two 0 three 80005008,0:abcd,again 0,nothing 80005005 8000080b 8000080b 8000080b"},
    {"short_buffers", short_buffers,
     "short 5006 needs 10,other 5001 (held for the first),cut 0 0123,alloc 0 allocated tag 7,"
     "free 0,byref 0 same address 12"},
    {"producer_consumers", producer_consumers,
     "P send 0,C got 0 plain,C got 0 question reply 1,C bad reply 8000500d,C sync 0,P ask 1234,"
     "P async 0,C got 0 later reply 2,C bad reply 8000500d,C sync 0,P async posted 1234"},
    {"async_receive_then_close", async_receive_then_close,
     "async 0 posted 0,async 0,e1 1 0 hello,e2 0,close 0,e2 1 8000500b"},
    {"close_posts_waiters", close_posts_waiters,
     "X closes 0,W 8000500b,X closes 0,P 8000500b"},
    {"destroy_by_deleting_creator", destroy_by_deleting_creator,
     "W 0:x,W read it, P waits for the second reader,P 80005003,queue 80005004 handle 80005005"},
    {"deleted_sender_is_detached", deleted_sender_is_detached, "read 0:orphan"},
    {"select_cases", select_cases,
     "none 5001 000,all 5009 R0R,any 0 R0R,async 0 posted 0,posted 1 0 RRR,invalid 80005005 R0R,"
     "stale 80005005 RR0,wait 80005005 RR0,destroy 0 posted 0 80005004"},
    {"waiting_select", waiting_select, "P sends,W 0 0R"},
    {"queues_of_tasks", queues_of_tasks,
     "task 10 queue 0 80000803,task 10 queue 1 80000803,task 10 queue 2 80000803,"
     "task 10 queue 3 80000803,task 10 queue 4 80000803,task 10 queue 5 80000803,"
     "task 10 queue 6 80000803,task 10 queue 7 80000803,task 10 queue 8 80000803,"
     "task 10 queue 9 80000803,task 10 handle 0 80000803,task 10 handle 1 80000803,queue left no"},
};

// The parameters are the index into scenarios and the vehicle that runs the tasks.
struct Messaging : ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(Messaging, SameLogInBothVehicles) {
  const Scenario &s = scenarios[std::get<0>(GetParam())];
  {
    Booted b(std::get<1>(GetParam()));
    s.run();
    EXPECT_EQ(s.expected, joined()) << s.name;
    // Four tasks belong to the booted system itself. A higher count means that a scenario left one
    // of its own behind.
    int n = 0;
    for (word t = wtnext(0); t; t = wtnext(t)) n++;
    EXPECT_EQ(4, n) << s.name;
  }
}

// The range is taken from the table's size, so a scenario added there runs in both vehicles
// without a change here.
INSTANTIATE_TEST_SUITE_P(
    Queues, Messaging,
    ::testing::Combine(::testing::Range(0, (int)(sizeof scenarios / sizeof scenarios[0])),
                       ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS)),
    [](const ::testing::TestParamInfo<std::tuple<int, int>> &i) {
      return std::string(scenarios[std::get<0>(i.param)].name) +
             (std::get<1>(i.param) == WT_MODE_CONTEXTS ? "_contexts" : "_threads");
    });

}  // namespace
