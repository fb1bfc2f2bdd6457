// The lower-case fold table of 32-bit characters (qkfold.cpp, written by
// tools/nls/genfold.py).
#pragma once
#include <stdint.h>
extern "C" const int16_t qk_fold_index[512];
extern "C" const int8_t qk_fold_delta[];
extern "C" const uint32_t qk_fold_exceptions[][2];
