// The environment list of vzosset: every NAME=value text handed to putenv,
// kept alive while the variable holds it.
#pragma once
#include "util.h"

struct VZ_ENVNODE {
  char *text;        // NAME=value, zero-terminated, from the system pool
  int32_t size;      // its allocated length
  VZ_ENVNODE *next;
};
extern VZ_ENVNODE *vz_envlist;
