// The child-process manager's own state and the routines its services
// share. Everything here runs on the task world under the run token, but
// for htsigcld, which only sets the child-check word and wakes the idle task.
#pragma once
#include "util.h"
#include "options.h"
#include "memory.h"
#include "supervisor.h"

// A gate block whose child was reaped: its ECB is posted with the exit code
// and later passes leave it alone (a bit of the ECB's flag word that the
// task manager does not use).
enum : word { HZ_CG_REAPED = 1u << 8 };
// A gate block whose task item was given up while its child ran: the reaper
// gives it back once it has reaped the child.
enum : word { HZ_CG_ORPHAN = 1u << 9 };

// Recently reaped children and their raw statuses, so that a later look at
// one of them (ECHILD) answers its real status and so that hzkill can refuse
// them; a pid started again by hzexec is taken out.
enum : int { HZ_NREAPED = 64 };
struct HZ_REAPED { int32_t pid; int32_t raw; };

struct HZ_STATE {
  HZ_CGATE *asyncNotifies;           // gate blocks, newest first
  HZ_WAITREC *waitTable[HZ_NWAIT];
  hz_child_fn sigChldHandler;        // extra handler, called after every pass
  int32_t registered;                // htsigcld handed to the kernel library
  HZ_REAPED reaped[HZ_NREAPED];
  int32_t nextreaped;
};
HZ_STATE *hz_state();

// MAIN's current run environment and its pool (the whole run's storage).
WTREB *hz_main_reb();
WMPOOL *hz_main_pool();
// The running task's creation sequence, -1 outside the task world.
int32_t hz_seq();

// One look at a child: 1 ended (raw status in *raw), 0 still running, -1 the
// look failed (errno set). A child reaped before answers 1 with its status.
int hz_look(int32_t pid, int32_t *raw);
void hz_reaped_add(int32_t pid, int32_t raw);
bool hz_reaped_find(int32_t pid, int32_t *raw);
void hz_reaped_forget(int32_t pid);
// The exit code a gate is posted with: (raw >> 8) & 255, -1 for a signal.
static inline int32_t hz_exitcode(int32_t raw) { return (raw & 127) ? -1 : (raw >> 8) & 255; }

// Message num of component 17 into a 200-byte buffer, written to the log
// through print-vector slot 26 with env; insert: one text or null.
void hz_msg26(WTREB *env, int32_t num, const char *insert);
// A message through slot 12 with its inserts (up to three words).
void hz_msg12(int32_t num, word a = 0, word b = 0, word c = 0);
// A zero-terminated copy of n bytes from pool (null without memory).
char *hz_strdup(WMPOOL *pool, const char *s, int32_t n);
void hz_strfree(WMPOOL *pool, char *s, int32_t n);

// Copying a child's output to the log, line by line: "> %s%s" for a complete
// line with the kept beginning, the kept part on its own when it would grow
// past 255 bytes, and the last unterminated part as "%s".
// Message 165 (with the name) comes before the first line; the end writes
// the kept part and 166, or 164 when the child wrote nothing.
struct HZ_LINES {
  WTREB *env;
  const char *name;
  int32_t headed;  // 165 written
  int32_t keptlen;
  char *kept;      // 256 bytes
};
void hz_lines_feed(HZ_LINES *l, const char *buf, int32_t n);
void hz_lines_end(HZ_LINES *l);
// Reads what the pipe holds without waiting: 1 at its end (or a failure), 0
// when it is empty for now; *got counts the bytes read.
int hz_drain_fd(int fd, HZ_LINES *l, int32_t *got);
// Whether the running task may wait for a descriptor: a task of the task
// world other than the event task, which must never wait.
bool hz_may_wait();

// The descriptors a child must close before it runs a program: those above 2
// that were not open when the process started, listed by the parent (at
// most room of them).
enum : int { HZ_MAXCLOSE = 1024 };
int hz_fds_to_close(int *out, int room);
// Starts path with argv and envp as a child that inherits only descriptors
// 0 to 2 (in on 0 and out on 1 and 2 when they are not -1) and those open at
// process start, with default signal handling and an empty signal mask:
// posix_spawn's answer (0, or the errno of the failure); search: a name
// without "/" is looked for along PATH.
int hz_spawn(pid_t *pid, bool search, const char *path, char *const argv[], char *const envp[], int in, int out);
