// wkgblk: reads block n of a message file into out (512 bytes): when it is
// not the next sequential block the member is positioned at record n + 1
// first. A short last record is completed with zeros. 1 on any failure.
#include "options.h"
#include "extio.h"

extern "C" int32_t wkgblk(WKFILE *file, int32_t block, uint8_t *out) {
  if (!file || !file->member || block < 0) return 1;
  if (block != file->nextseq) {
    VX_POSTOK tok{};
    if (wxr2pos(file->member, block + 1, &tok) != 0) return 1;
    if (file->work && file->worklen >= (int32_t)sizeof tok) memcpy(file->work, &tok, sizeof tok);
    if (wxpoint(file->member, &tok) != 0) return 1;
  }
  file->nextseq = -1;
  void *rec = nullptr;
  int32_t len = 0;
  if (wxread(file->member, &rec, &len, nullptr) != 0 || !rec || len <= 0 || len > WK_BLOCK) return 1;
  memcpy(out, rec, (size_t)len);
  if (len < WK_BLOCK) memset(out + len, 0, (size_t)(WK_BLOCK - len));
  file->nextseq = block + 1;
  return 0;
}
