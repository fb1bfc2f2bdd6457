// World of the configuration fuzz targets: each input gets a fresh global
// control block with the registry block, the print vector (the
// supervisor's real writers, queueing their log text), the handle of the
// stand-in kernel library (booted once), and a system pool
// over the C heap that knows every block it handed out. The configuration
// step runs as the start-up runs it; its termination services (vaterm,
// vacrash, vacrash_no_tb, haexit) are linked to the harness, which records
// the exit code and returns to the input's start, so that a refused input
// ends the input and not the fuzzer.
#pragma once
#include <cstddef>
#include <cstdint>

// Outcome of one input.
struct fz_outcome {
  bool ended;  // a termination service was called
  int code;    // its exit code (5 for the crash roads)
};

// Once per process: the kernel library booted, an empty home directory of the harness's own (so that
// no configuration file of the user is read), the
// environment as it is now kept to be restored after every input.
void fz_start();

// The configuration step over argv (argv[0] is the program), in a fresh
// world, ended by its return or by a termination service. When body is
// given it runs after a configuration step that returned, in the same world.
fz_outcome fz_configure(int argc, char **argv, void (*body)(void *), void *arg);

// Releases everything the input left: the configuration file list, every
// pool block, the values mirrored into the kernel library's store, the
// environment back to what it was at fz_start.
void fz_finish();

// The harness's directory (a file the input names may be written there).
const char *fz_dir();
