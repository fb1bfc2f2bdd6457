// vyr_normalize: upper-cases an option value in place outside its quoted
// stretches, when the option's record asks for it.
#include "vyrint.h"
#include "vyrtok.h"

extern "C" wrcode vyr_normalize(char *text, int32_t len, word tabcode, int32_t index) {
  if (!text || len < 1) return 0;
  if (index >= 0) {
    const WYR_OPTION *rec = vyr_record(tabcode, (word)index);
    if (!rec || !(rec->flag2 & WYR_F2UPCASE)) return 0;
  }
  char q = 0;
  int32_t from = 0;  // start of the last unquoted stretch
  for (int32_t i = 0; i < len; i++) {
    if (q) {
      if (text[i] == q) q = 0, from = i + 1;
    } else if (text[i] == '"' || text[i] == '\'') {
      q = text[i];
    } else {
      text[i] = vyr_upper(text[i]);
    }
  }
  if (q) {
    // The message shows the text from the start of the last unquoted stretch.
    char shown[64];
    int32_t n = len - from < 63 ? len - from : 63;
    memcpy(shown, text + from, (size_t)n);
    shown[n] = 0;
    vyr_fail(nullptr, VYR_MQUOTES, VYR_EXIT_OPTION, shown);
  }
  return 0;
}
