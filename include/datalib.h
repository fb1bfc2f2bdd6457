// Data libraries and members: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"
