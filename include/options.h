// Options, configuration and messages: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"

// ---- Message formatter and print vector (options/messages) ----

// ---- end of message formatter and print vector ----

// ---- Option registry and option services (options) ----

// ---- end of option registry and option services ----
