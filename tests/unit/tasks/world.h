// Test harness of the task manager: a task world booted in either vehicle in
// this process (the test's thread is MAIN), with a small kernel-library
// double, and helpers to run tasks whose bodies are lambdas and that write to
// one shared event log.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "tasks.h"
#include "supervisor.h"
#include "memory.h"

namespace world {

// Boots a fresh world: fixed blocks, memory, the session tables, the image
// manager (the executable as the first image), task manager start-up.
// without_argv0: the process was started with no argument 0. A world still
// live is shut down first.
void boot(int mode, bool without_argv0 = false);
// Ends it: vtterm, then the release of what ended.
void shutdown();

extern std::vector<std::string> log;
void note(const std::string &s);
std::string joined();

// A task running fn, created under the running task, at a priority, with
// its end ECB (zeroed by spawn) so that the creator can wait for it.
struct Task {
  word id = 0;
  WTECB end{};
};
word spawn(Task &t, const char *name, int priority, std::function<void()> fn, word parent = 1);
// Waits for the end ECBs of all the given tasks.
void join(std::vector<Task *> tasks);

std::string hex(word v);

// The kernel-library double's memory and thread descriptors (zeroed by boot).
extern zn_memdesc memdesc;
extern zn_threaddesc threaddesc;
}  // namespace world
