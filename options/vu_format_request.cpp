// The line-mode layout of a request text: output starts with a line feed;
// lines hold at most VU_LINE characters and the whole text at most about
// VU_TOTAL; in a selection (kind 0) the first character is the choice
// marker, and each later marker with a letter or digit starts a choice
// line of two blanks and the upper-cased letter, after which the choice
// indent counts in every line.
#include "vuint.h"

int32_t vu_format_request(int32_t kind, const char *text, char *out, int32_t room, char *letters,
                          int32_t *nchoices) {
  int32_t o = 0;
  auto put = [&](char c) {
    if (o < room - 1) out[o++] = c;
  };
  *nchoices = 0;
  VUGCB *d = vu_gcb();
  int32_t choice_indent = d && d->indent ? (int32_t)d->indent : (int32_t)VU_INDENT;
  int32_t n = text ? (int32_t)strlen(text) : 0;
  int32_t i = 0, line = 0, total = 0, indent = 0;
  bool broke = true;
  char marker = 0;
  if (kind == 0 && n > 0) marker = text[i++];
  put('\n');
  auto newline = [&]() {
    put('\n');
    total += line;
    line = 1 + indent;
    broke = true;
  };
  while (i < n) {
    char c = text[i];
    if (marker && c == marker && i + 1 < n && *nchoices < VU_CHOICES &&
        ((text[i + 1] >= 'A' && text[i + 1] <= 'Z') || (text[i + 1] >= 'a' && text[i + 1] <= 'z') ||
         (text[i + 1] >= '0' && text[i + 1] <= '9'))) {
      if (!broke) newline();
      if (total > VU_TOTAL) break;
      char l = text[i + 1];
      if (l >= 'a' && l <= 'z') l = (char)(l - 'a' + 'A');
      put(' ');
      put(' ');
      put(l);
      letters[(*nchoices)++] = l;
      indent = choice_indent;
      line += 3;
      broke = false;
      i += 2;
      continue;
    }
    if (line < VU_LINE && c != '\n') {
      put(c);
      line++;
      broke = false;
      i++;
      continue;
    }
    if (c == '\n') i++;
    newline();
    if (total > VU_TOTAL) break;
  }
  if (kind == 0) put('\n');
  out[o] = 0;
  return o;
}
