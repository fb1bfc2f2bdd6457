// vc_share_rule: what a new open of a member may do beside the member blocks
// already open for it: share the reader's block, get a block of its own
// (reading through the writer's lock file, or re-opening the reader's file
// for update as a lock), or be refused.
#include "datalib.h"

extern "C" int vc_share_rule(word mode, const WCPF *reader, const WCPF *writer) {
  mode &= 0xBu;
  if (mode & WC_OUTPUT) {
    if (writer) return WCEOUTBY;
    if (reader && (reader->mode & WC_UPDATE)) return WCEOUTBY;
    return reader ? WCS_NEW_REREAD : WCS_NEW;
  }
  if (mode & WC_UPDATE) {
    if (writer) return WCEUPDBY;
    return reader ? WCS_SHARE_READER : WCS_NEW;
  }
  if (reader) return WCS_SHARE_READER;
  return writer ? WCS_NEW_VIA_WRITER : WCS_NEW;
}
