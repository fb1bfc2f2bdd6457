// wmnote: the byte position of a byte stream, the next record number of a
// record file.
#include "wmfile.h"

extern "C" wrcode wmnote(void *handle, int32_t *position) {
  WMHD *h = wm_hd(handle);
  if (!h) return WMEBDHND;
  if (!position) return WMSBDLEN;
  *position = (h->mode & WMF_BYTES) ? h->bpos : h->nextrec;
  return 0;
}
