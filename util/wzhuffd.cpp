// wzhuffd: expands a text of the fixed Huffman code of message texts. The
// caller provides an output large enough for the text (the exported form
// takes no room); the message library, which knows its room, calls vzhuffd.
#include <stdint.h>
#include "util.h"

extern "C" wrcode wzhuffd(const void *input, int32_t length, void *output, int32_t *outlen) {
  return vzhuffd(input, length, output, INT32_MAX, outlen);
}
