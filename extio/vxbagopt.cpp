// The file option tables and their handlers. hxbagoptions holds the
// keywords of the host layer (block size, printer options, terminators and
// the trace switch) and is searched first; vxbagoptions the record format,
// length, encoding and disposition keywords. Both are sorted by name as the
// bag search compares them (blank padded). The handlers of this subsystem
// read the "=" and the value after their keyword through the session
// layer's token services, like the option handlers they stand beside.
#include "extio.h"
#include "memory.h"
#include "options.h"
#include "supervisor.h"
#include "util.h"

namespace {

YS_TOKEN *after(void *ctx, YS_TOKEN *prev) {
  ys_after_fn f = yp_slot<ys_after_fn>(YP_STKAFTER);
  return f ? f(ctx, prev, 0) : nullptr;
}
bool is_eq(const YS_TOKEN *t) { return t && t->kind == YS_TSPECIAL && t->len >= 1 && t->text[0] == '='; }
char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

// The keyword's two inserts: its length as a 4-byte number, then its name.
void inserts(const YS_TOKEN *kw) {
  char name[65];
  int32_t n = kw->len > 64 ? 64 : kw->len;
  memcpy(name, kw->text, (size_t)n);
  name[n] = 0;
  int32_t l = kw->len;
  wrmksub(2, &l, 4u, name, (uint32_t)n + 1);
}
wrcode refuse(YS_TOKEN *kw, YS_TOKEN *bad) {
  (bad ? bad : kw)->mark = 1;
  inserts(kw);
  return YB_BADVALUE;
}

// The value token after "keyword =", or null (refused) when either is missing.
YS_TOKEN *value_of(YS_TOKEN *kw, void *ctx, wrcode *rc) {
  YS_TOKEN *eq = after(ctx, kw);
  if (!is_eq(eq)) {
    *rc = refuse(kw, kw);
    return nullptr;
  }
  YS_TOKEN *v = after(ctx, eq);
  if (!v || (v->kind != YS_TNAME && v->kind != YS_TQUOTED && v->kind != YS_TNUMBER)) {
    *rc = refuse(kw, v ? v : eq);
    return nullptr;
  }
  *rc = 0;
  return v;
}

// The value's text upper-cased into buf (room bytes with the NUL): its
// length, or -1 when it does not fit. Quotes are removed from a quoted value.
int32_t value_text(const YS_TOKEN *v, char *buf, int32_t room) {
  int32_t n;
  if (v->kind == YS_TQUOTED) {
    ys_quoted_fn q = yp_slot<ys_quoted_fn>(YP_STKQUOTED);
    n = q ? q(v, nullptr) : -1;
    if (n < 0 || n >= room) return -1;
    q(v, buf);
  } else {
    n = v->len;
    if (n >= room) return -1;
    memcpy(buf, v->text, (size_t)n);
  }
  buf[n] = 0;
  return n;
}
void upcase(char *s, int32_t n) {
  for (int32_t i = 0; i < n; i++) s[i] = upper(s[i]);
}

const YB_CHOICE *find_choice(const YB_CHOICE *list, const char *s) {
  for (const YB_CHOICE *c = list; c->text; c++)
    if (strcmp(c->text, s) == 0) return c;
  return nullptr;
}

HX_BAG *bag_of(void *block) { return (HX_BAG *)block; }

// A string option (DEST or OPT) through the option layer's string handler,
// then its NUL-terminated length stored in the length field.
wrcode printer_text(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word env, WMPOOL *pool,
                    int32_t *count, void *block, int32_t room, int32_t *lenfield) {
  wrcode rc = vabagopt_dostring(kw, ctx, rec, env, pool, count, block);
  if (rc) return rc;
  const char *f = (const char *)block + rec->offset;
  *lenfield = (int32_t)strnlen(f, (size_t)room);
  return 0;
}

constexpr YB_RANGE blk_range{1, 0x3FFFFFFF};
constexpr YB_RANGE lrecl_range{1, 0x3FFFFFFF};
constexpr YB_RANGE copies_range{1, 0x7FFFFFFF};
constexpr word m_traprc = HXD_TRAPRC, m_unbuf = HXB_UNBUF, m_mac = HXT_MAC, m_mod = HXD_MOD,
               m_new = HXD_NEW, m_nobom = HXD_NOBOM, m_old = HXD_OLD, m_pc = HXT_PC, m_share = HXB_SHARE,
               m_tempfile = HXD_TEMPFILE, m_unix = HXT_UNIX;

}  // namespace

extern "C" wrcode vxbagopt_recfm(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word, WMPOOL *,
                                 int32_t *count, void *block) {
  wrcode rc;
  YS_TOKEN *v = value_of(kw, ctx, &rc);
  if (!v) return rc;
  char s[16];
  int32_t n = value_text(v, s, (int32_t)sizeof s);
  if (n < 0) return refuse(kw, v);
  upcase(s, n);
  const YB_CHOICE *c = find_choice(qp<const YB_CHOICE>(rec->param), s);
  if (!c) return refuse(kw, v);
  HX_BAG *b = bag_of(block);
  b->recfm = (word)c->value;
  if (b->recfm == HXR_N) {
    b->flags |= HXB_BINARY;
    if (b->lrecl < 0) b->lrecl = -b->lrecl;
    if (b->lrecl < 256) b->lrecl = 256;
  }
  *count += 3;
  return 0;
}

extern "C" wrcode vxbagopt_termstr(YS_TOKEN *kw, void *ctx, const YB_RECORD *, word, WMPOOL *,
                                   int32_t *count, void *block) {
  wrcode rc;
  YS_TOKEN *v = value_of(kw, ctx, &rc);
  if (!v) return rc;
  char s[8];
  int32_t n = v->kind == YS_TNAME ? value_text(v, s, (int32_t)sizeof s) : -1;
  if (n < 0) return refuse(kw, v);
  upcase(s, n);
  HX_BAG *b = bag_of(block);
  if (strcmp(s, "CRLF") == 0)
    b->termstr |= HXT_PC;
  else if (strcmp(s, "LF") == 0 || strcmp(s, "NL") == 0)
    b->termstr |= HXT_UNIX;
  else
    return refuse(kw, v);
  *count += 3;
  return 0;
}

extern "C" wrcode vxbagopt_prdest(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word env, WMPOOL *pool,
                                  int32_t *count, void *block) {
  return printer_text(kw, ctx, rec, env, pool, count, block, HX_DESTMAX, &bag_of(block)->destlen);
}

extern "C" wrcode vxbagopt_propts(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word env, WMPOOL *pool,
                                  int32_t *count, void *block) {
  return printer_text(kw, ctx, rec, env, pool, count, block, HX_OPTMAX, &bag_of(block)->optlen);
}

// ENCODING=name: the transcoding image's name first, then the table of
// names; in a multi-byte session the string-services image must accept a
// double-byte family, whose number it maps to its encoding.
extern "C" wrcode vxbagopt_encoding(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word, WMPOOL *,
                                    int32_t *count, void *block) {
  wrcode rc;
  YS_TOKEN *v = value_of(kw, ctx, &rc);
  if (!v) return rc;
  char s[65];
  int32_t n = value_text(v, s, (int32_t)sizeof s);
  if (n <= 0) return refuse(kw, v);
  int32_t number = 0;
  if (vztx_module(WZTX_MOD) && wztxcei(s, n, &number) != 0) number = 0;
  if (number == 0) {
    upcase(s, n);
    const YB_CHOICE *list = qp<const YB_CHOICE>(rec->param);
    const YB_CHOICE *c = find_choice(list, s);
    if (!c) return refuse(kw, v);
    number = c->value;
    if (vzdbcs() && c != list && number != 24 && number != 25) {
      int32_t info = 0;
      int32_t mapped = 0;
      if (vztx_module(4) && wzsxinf(&info, 7) == 0) mapped = wzsxcei(info, number);
      if (mapped == 0) return refuse(kw, v);
      if (number >= 1 && number <= 23) number = mapped;
    }
  }
  bag_of(block)->encoding = number;
  *count += 3;
  return 0;
}

extern "C" {

const YB_CHOICE recfm_choice[VX_NRECFMS + 1] = {
    {"D", (int32_t)HXR_D},         {"F", (int32_t)HXR_F},           {"N", (int32_t)HXR_N},
    {"P", (int32_t)HXR_P},         {"V", (int32_t)HXR_V},           {"S370V", (int32_t)HXR_S370V},
    {"S370VB", (int32_t)HXR_S370VB}, {"S370VBS", (int32_t)HXR_S370VBS}, {nullptr, 0},
};

const YB_CHOICE encoding_choice[VX_NENCODINGS + 1] = {
    {"LATIN1", 29}, {"WLATIN1", 62}, {"EBCDIC1047", 97}, {"OPEN_ED1047", 110}, {"UNICODE", 25},
    {"UTF8", 20},   {"IBM", 1},      {"FACOM", 2},       {"FUJITSU", 2},       {"HITAC", 3},
    {"HITACHI", 3}, {"XHITAC", 4},   {"JIS", 5},         {"SJIS", 6},          {"PCIBM", 7},
    {"DEC", 9},     {"EUC", 10},     {"ISO2022", 12},    {"HP15", 13},         {"HP", 13},
    {"PCMS", 16},   {"WINDOWS", 16}, {"UCS2", 19},       {"UCS2L", 25},        {"UCS2B", 24},
    {nullptr, 0},
};

#define REC(name, field, param, handler) \
  { name, sizeof(name) - 1, (word)offsetof(HX_BAG, field), (word)(param), handler, 0 }

const YB_RECORD hxbagoptions[HX_NBAGOPTS] = {
    REC("BLK", blksize, qw(&blk_range), vabagopt_do_lnumeric),
    REC("BLKSIZE", blksize, qw(&blk_range), vabagopt_do_lnumeric),
    REC("COPIES", copies, qw(&copies_range), vabagopt_donumeric),
    REC("DEST", dest, HX_DESTMAX, vxbagopt_prdest),
    REC("MAIL", mail, 0, vabagopt_dobool),
    REC("OPT", opt, HX_OPTMAX, vxbagopt_propts),
    REC("QELTRACE", qeltrace, 0, vabagopt_dobool),
    REC("TERMSTR", termstr, 0, vxbagopt_termstr),
    REC("TERMSTRING", termstr, 0, vxbagopt_termstr),
    REC("TRAPRC", disp, qw(&m_traprc), vabagopt_doflag),
    REC("UNBUF", flags, qw(&m_unbuf), vabagopt_doflag),
};

const YB_RECORD vxbagoptions[VX_NBAGOPTS] = {
    REC("BUF_PIPE", bufpipe, 0, vabagopt_dobool),
    REC("ENCODING", encoding, qw(encoding_choice), vxbagopt_encoding),
    REC("LRECL", lrecl, qw(&lrecl_range), vabagopt_do_lnumeric),
    REC("MAC", termstr, qw(&m_mac), vabagopt_doflag),
    REC("MOD", disp, qw(&m_mod), vabagopt_doflag),
    REC("NEW", disp, qw(&m_new), vabagopt_doflag),
    REC("NOBOM", disp, qw(&m_nobom), vabagopt_doflag),
    REC("OLD", disp, qw(&m_old), vabagopt_doflag),
    REC("PC", termstr, qw(&m_pc), vabagopt_doflag),
    REC("RECFM", recfm, qw(recfm_choice), vxbagopt_recfm),
    REC("SHARE", flags, qw(&m_share), vabagopt_doflag),
    REC("TEMPFILE", disp, qw(&m_tempfile), vabagopt_doflag),
    {"TRANSLATE", 9, 0, 0, nullptr, 0},
    REC("UNIX", termstr, qw(&m_unix), vabagopt_doflag),
};

}  // extern "C"
