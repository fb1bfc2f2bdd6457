// msgc: the message-library compiler. It reads message sources and writes
// the directory member "MSGDIR" and one message file per "file" line into
// an output directory, as msgdir.msg and NAME.msg (names in lower case).
//
// Source lines ('#' starts a comment line):
//   version N                 header version of MSGDIR (default 7)
//   file NAME [open]          starts message file NAME; "open": opened when
//                             the library opens
//   component C [encoding E] [count N]
//                             starts component C of the current file; its
//                             texts are in encoding E (default 28, ASCII;
//                             25 writes the UTF-8 source as UTF-16LE); the
//                             count defaults to the highest number given
//   N INSERTS TEXT            message N: INSERTS lists the argument-taking
//                             conversions of TEXT in order ("-" for none),
//                             a '*' for each width or precision taken from
//                             the arguments; TEXT is the rest of the line
//   N INSERTS plain TEXT      the same, never Huffman-coded
// Numbers without a line have no text. A text is Huffman-coded (the fixed
// code of message texts) when that is shorter. A record never crosses a
// block: one that would starts the next block. Refused: a record longer
// than a block, a text longer than 510 bytes once expanded, conversions
// unlike the declared inserts, a component given twice.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ctype.h>
#include <map>
#include <string>
#include <vector>
#include "util.h"

namespace {

struct Msg {
  std::string text;  // in the component's encoding
  bool plain = false;
};
struct Comp {
  int comp = 0, encoding = 28, count = -1;
  std::map<int, Msg> msgs;
};
struct File {
  std::string name;
  bool open = false;
  std::vector<Comp> comps;
};

std::vector<File> files;
int version = 7;
std::map<int, std::string> owner;  // component -> file
int errors = 0;

void fail(const char *src, int line, const std::string &what) {
  fprintf(stderr, "msgc: %s:%d: %s\n", src, line, what.c_str());
  errors++;
}

// The argument-taking conversions of a format, as fmt reads it.
std::string conversions(const std::string &t, std::string &bad) {
  std::string out;
  for (size_t i = 0; i < t.size(); i++) {
    if (t[i] != '%') continue;
    if (++i >= t.size()) {
      bad = "a '%' at the end";
      return out;
    }
    if (t[i] == '%') continue;
    if (t[i] == '*') out += '*', i++;
    else while (i < t.size() && isdigit((unsigned char)t[i])) i++;
    if (i < t.size() && t[i] == '.') {
      i++;
      if (i < t.size() && t[i] == '*') out += '*', i++;
      else while (i < t.size() && isdigit((unsigned char)t[i])) i++;
    }
    if (i >= t.size()) {
      bad = "a conversion without its letter";
      return out;
    }
    char c = t[i];
    if (strchr("sSbcdDXxy", c)) out += c;
    else if (c != 'n' && c != 'z') {
      bad = std::string("conversion %") + c + " is not one of the formatter's";
      return out;
    }
  }
  return out;
}

bool utf8_to_utf16le(const std::string &in, std::string &out) {
  for (size_t i = 0; i < in.size();) {
    unsigned char c = (unsigned char)in[i];
    uint32_t cp;
    int n;
    if (c < 0x80) cp = c, n = 1;
    else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, n = 2;
    else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, n = 3;
    else if ((c & 0xF8) == 0xF0) cp = c & 0x07, n = 4;
    else return false;
    if (i + (size_t)n > in.size()) return false;
    for (int k = 1; k < n; k++) {
      unsigned char d = (unsigned char)in[i + (size_t)k];
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    i += (size_t)n;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      uint32_t hi = 0xD800 + (cp >> 10), lo = 0xDC00 + (cp & 0x3FF);
      out += (char)(hi & 0xFF), out += (char)(hi >> 8), out += (char)(lo & 0xFF), out += (char)(lo >> 8);
    } else {
      out += (char)(cp & 0xFF), out += (char)(cp >> 8);
    }
  }
  return true;
}

std::vector<std::string> words(const std::string &s) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') i++;
    size_t j = i;
    while (j < s.size() && s[j] != ' ') j++;
    if (j > i) w.push_back(s.substr(i, j - i));
    i = j;
  }
  return w;
}

bool number(const std::string &s, int &v) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (!isdigit((unsigned char)c)) return false;
  v = atoi(s.c_str());
  return true;
}

void read_source(const char *path) {
  FILE *f = fopen(path, "r");
  if (!f) {
    fprintf(stderr, "msgc: cannot open %s\n", path);
    errors++;
    return;
  }
  char buf[4096];
  int line = 0;
  File *cur = nullptr;
  Comp *comp = nullptr;
  while (fgets(buf, sizeof buf, f)) {
    line++;
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (s.empty() || s[0] == '#') continue;
    std::vector<std::string> w = words(s);
    if (w.empty()) continue;
    int v = 0;
    if (w[0] == "version" && w.size() == 2 && number(w[1], v)) {
      version = v;
    } else if (w[0] == "file" && (w.size() == 2 || (w.size() == 3 && w[2] == "open"))) {
      if (w[1].size() > 8) {
        fail(path, line, "file name longer than 8 characters");
        continue;
      }
      files.push_back(File{w[1], w.size() == 3, {}});
      cur = &files.back();
      comp = nullptr;
    } else if (w[0] == "component" && w.size() >= 2 && number(w[1], v)) {
      if (!cur) {
        fail(path, line, "component before any file");
        continue;
      }
      if (v < 1 || v > 1023) {
        fail(path, line, "component outside 1 to 1023");
        continue;
      }
      if (owner.count(v)) {
        fail(path, line, "component " + w[1] + " is already in file " + owner[v]);
        continue;
      }
      owner[v] = cur->name;
      Comp c;
      c.comp = v;
      bool ok = true;
      for (size_t k = 2; k + 1 < w.size() + 1 && k < w.size(); k += 2) {
        int x = 0;
        if (k + 1 >= w.size() || !number(w[k + 1], x)) ok = false;
        else if (w[k] == "encoding") c.encoding = x;
        else if (w[k] == "count") c.count = x;
        else ok = false;
      }
      if (!ok) {
        fail(path, line, "bad component line");
        continue;
      }
      cur->comps.push_back(c);
      comp = &cur->comps.back();
    } else if (number(w[0], v)) {
      if (!comp) {
        fail(path, line, "message before any component");
        continue;
      }
      if (v < 1 || v > 32767) {
        fail(path, line, "number outside 1 to 32767");
        continue;
      }
      // N INSERTS [plain] TEXT: the text is the rest after one blank.
      size_t p = s.find(' ');
      size_t q = p == std::string::npos ? p : s.find(' ', p + 1);
      if (q == std::string::npos) {
        fail(path, line, "message without inserts and text");
        continue;
      }
      std::string ins = s.substr(p + 1, q - p - 1);
      std::string text = s.substr(q + 1);
      Msg m;
      if (text.compare(0, 6, "plain ") == 0) m.plain = true, text = text.substr(6);
      std::string bad;
      std::string got = conversions(text, bad);
      if (!bad.empty()) {
        fail(path, line, bad);
        continue;
      }
      std::string want = ins == "-" ? "" : ins;
      if (got != want) {
        fail(path, line, "conversions \"" + got + "\" unlike the declared inserts \"" + want + "\"");
        continue;
      }
      if (comp->encoding == 25) {
        std::string u;
        if (!utf8_to_utf16le(text, u)) {
          fail(path, line, "text is not UTF-8");
          continue;
        }
        text = u;
        m.plain = true;
      }
      if (comp->msgs.count(v)) {
        fail(path, line, "message " + w[0] + " given twice");
        continue;
      }
      m.text = text;
      comp->msgs[v] = m;
    } else {
      fail(path, line, "unknown line");
    }
  }
  fclose(f);
}

void put32(std::string &b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, '\0');
  b[at] = (char)(v >> 24), b[at + 1] = (char)(v >> 16), b[at + 2] = (char)(v >> 8), b[at + 3] = (char)v;
}
void put16(std::string &b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2, '\0');
  b[at] = (char)(v >> 8), b[at + 1] = (char)v;
}
void pad_block(std::string &b) { b.resize((b.size() + 511) / 512 * 512, '\0'); }

std::string lower(const std::string &s) {
  std::string o = s;
  for (char &c : o) c = (char)tolower((unsigned char)c);
  return o;
}

bool write_file(const std::string &dir, const std::string &name, const std::string &bytes) {
  std::string path = dir + "/" + lower(name) + ".msg";
  FILE *f = fopen(path.c_str(), "wb");
  if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
    fprintf(stderr, "msgc: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// One message file: block 0 with the component entries (20 there, 21 in
// each later block), then each component's area from a block of its own.
bool build_file(const File &fl, std::string &out) {
  size_t n = fl.comps.size();
  size_t entry_blocks = 1 + (n > 20 ? (n - 20 + 20) / 21 : 0);
  out.assign(entry_blocks * 512, '\0');
  put32(out, 0, 0x4D534702u);
  put32(out, 8, (uint32_t)n);
  for (size_t e = 0; e < n; e++) {
    const Comp &c = fl.comps[e];
    int count = c.count >= 0 ? c.count : (c.msgs.empty() ? 0 : c.msgs.rbegin()->first);
    if (!c.msgs.empty() && c.msgs.rbegin()->first > count) {
      fprintf(stderr, "msgc: component %d: message %d above its count %d\n", c.comp,
              c.msgs.rbegin()->first, count);
      return false;
    }
    size_t pos = e < 20 ? 12 + 24 * e : 512 * (1 + (e - 20) / 21) + 24 * ((e - 20) % 21);
    uint32_t first = (uint32_t)(out.size() / 512);
    put16(out, pos, (uint32_t)c.comp);
    put32(out, pos + 4, first);
    put32(out, pos + 8, (uint32_t)count);
    put32(out, pos + 12, (uint32_t)c.encoding);
    size_t area = out.size();
    size_t base = area + 4 * ((size_t)count + 1);  // texts follow the index
    out.resize(base, '\0');
    for (int m = 0; m <= count; m++) put32(out, area + 4 * (size_t)m, 0xFFFFFFFFu);
    for (const auto &kv : c.msgs) {
      const std::string &t = kv.second.text;
      std::string rec;
      int16_t L = (int16_t)-(int32_t)t.size();
      std::string body = t;
      if (t.size() > 510) {
        // Coded or not, the text must expand into a 510-byte buffer.
        char tmp[65536];
        int32_t cl = 0;
        bool coded = !kv.second.plain && t.size() < 32768 &&
                     wzhuffc(t.data(), (int32_t)t.size(), tmp, &cl) == 0;
        if (!coded || cl >= (int32_t)t.size() || cl > 510)
          fprintf(stderr, "msgc: component %d message %d: record of %zu bytes crosses a block\n",
                  c.comp, kv.first, t.size() + 2);
        else
          fprintf(stderr, "msgc: component %d message %d: text expands to %zu bytes, beyond 510\n",
                  c.comp, kv.first, t.size());
        return false;
      }
      if (!kv.second.plain && !t.empty()) {
        char tmp[2048];
        int32_t cl = 0;
        if (wzhuffc(t.data(), (int32_t)t.size(), tmp, &cl) == 0 && cl < (int32_t)t.size()) {
          body.assign(tmp, (size_t)cl);
          L = (int16_t)cl;
        }
      }
      rec.resize(2);
      rec[0] = (char)((uint16_t)L >> 8), rec[1] = (char)((uint16_t)L & 0xFF);
      rec += body;
      // A record that would cross a block starts the next one.
      size_t at = out.size();
      if (at / 512 != (at + rec.size() - 1) / 512) {
        pad_block(out);
        at = out.size();
      }
      put32(out, area + 4 * (size_t)kv.first, (uint32_t)(at - base));
      out += rec;
    }
    pad_block(out);
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  const char *outdir = nullptr;
  int i = 1;
  if (i + 1 < argc && strcmp(argv[i], "-o") == 0) outdir = argv[i + 1], i += 2;
  if (!outdir || i >= argc) {
    fprintf(stderr, "usage: msgc -o OUTDIR SOURCE...\n");
    return 2;
  }
  for (; i < argc; i++) read_source(argv[i]);
  if (errors) return 1;
  if (files.size() > 95) {
    fprintf(stderr, "msgc: more than 95 message files\n");
    return 1;
  }
  std::string dir(7 * 512, '\0');
  for (auto &kv : owner) {
    size_t ix = 0;
    for (size_t k = 0; k < files.size(); k++)
      if (files[k].name == kv.second) ix = k + 1;
    put16(dir, 2 * (size_t)kv.first, (uint32_t)ix);
  }
  auto record = [&](size_t r, const std::string &name, uint32_t flags, uint32_t ver) {
    size_t at = 2048 + 12 * r;
    for (size_t k = 0; k < 8; k++) dir[at + k] = k < name.size() ? (char)toupper((unsigned char)name[k]) : ' ';
    put16(dir, at + 8, flags);
    put16(dir, at + 10, ver);
  };
  record(0, "MSGDIR", 0, (uint32_t)version);
  for (size_t k = 0; k < files.size(); k++) record(k + 1, files[k].name, files[k].open ? 1 : 0, 1);
  bool ok = true;
  for (const File &fl : files) {
    std::string bytes;
    if (!build_file(fl, bytes) || !write_file(outdir, fl.name, bytes)) ok = false;
  }
  if (ok) ok = write_file(outdir, "MSGDIR", dir);
  return ok ? 0 : 1;
}
