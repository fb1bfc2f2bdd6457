// Supervisor: process start, global control block, kernel-library bridge,
// start-up and shut-down, service vectors and images, return codes: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"
#include "zn.h"

// ---- Process start, the kernel thread and the global control block ----

// ---- end of process start ----

// ---- Atomic operations and kernel-side services ----

// ---- end of atomic operations ----

// ---- Return-code lists ----

// ---- end of return-code lists ----
