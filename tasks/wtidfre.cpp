// wtidfre: releases an identity handle through its own release routine.
#include "wtid.h"

extern "C" wrcode wtidfre(zn_identity *id) {
  if (id && id->head.destroy) id->head.destroy(id);
  return W_RCOK;
}
