// Utilities and national-language support: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"
