// The session's output converter (32-bit characters to the session
// encoding), kept by the transcoding block.
#include "wrint.h"

void *wr_session_outconv() {
  // The transcoding block does not publish its converters yet.
  return nullptr;
}
