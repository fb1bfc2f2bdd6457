// A double-byte session for the host layer's tests: the string-services
// block's double-byte type set and a module-4 vector whose slot 10 classes
// bytes as a two-byte code does (a byte from 0x81 leads, the next byte is
// the second byte, class 5). Installs itself into the global control block
// and takes itself out again.
#pragma once
#include <stdint.h>
#include "gcb.h"

class DbcsSession {
 public:
  DbcsSession() {
    saved_anch = gcb_word(GCB_EXTANCH);
    saved_vec = gcb_word(GCB_VECTORS);
    word *old = qp<word>(saved_anch);
    for (int i = 0; i < 21; i++) anchors[i] = old ? old[i] : 0;
    strsvc[0] = 1;
    anchors[3] = qw(strsvc);
    word *ov = qp<word>(saved_vec);
    for (int i = 0; i < QEL_MODULES; i++) vectors[i] = ov ? ov[i] : 0;
    vec4[10] = qw((void *)&classify);
    vectors[4] = qw(vec4);
    gcb_word(GCB_EXTANCH) = qw(anchors);
    gcb_word(GCB_VECTORS) = qw(vectors);
  }
  ~DbcsSession() {
    gcb_word(GCB_EXTANCH) = saved_anch;
    gcb_word(GCB_VECTORS) = saved_vec;
  }
  // Another slot of the module-4 vector.
  void set_slot(int k, void *fn) { vec4[k] = qw(fn); }
  // Class 5 for the second byte of a pair, 1 otherwise.
  static int32_t classify(const char *text, int32_t pos) {
    for (int32_t i = 0; i <= pos; i++) {
      if ((unsigned char)text[i] >= 0x81) {
        if (i + 1 == pos) return 5;
        i++;
      }
    }
    return 1;
  }

 private:
  word saved_anch, saved_vec;
  word anchors[21] = {};
  uint8_t strsvc[64] = {};
  word vec4[90] = {};
  word vectors[QEL_MODULES] = {};
};
