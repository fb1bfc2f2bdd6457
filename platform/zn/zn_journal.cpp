// Journal registries of the stand-in kernel library. The system makes two:
// the message registry and the registry of its journals. A registry keeps
// its attributes and its configuration, formats messages (word 4) and
// statuses (word 6) into 32-bit-character buffers, and registers journals
// (words 8-10). Operations 3 and 5 answer ZN_NOOP. Creations of the library
// that are given a status journal report their failure to it here.
#include "zn_private.h"
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

enum : uint32_t { REG_MAX_ATTR_BYTES = 64 };

// Allocated zeroed, which the code relies on: no neighbours in the list, no table yet, and ids
// that start at 1. The attributes are set once at creation; the list links, the table and the
// configuration change under the handle's lock.
struct zn_reg_impl {
  zn_registry pub;            // must stay first
  zn_reg_impl *next, *prev;   // the handle's list of live registries
  uint32_t attr_bytes;
  word attrs[REG_MAX_ATTR_BYTES / 4];
  int configured;
  int config[2];              // the last configure's (a, b)
  // Holds borrowed pointers: freeing the registry frees this table but not the journals in it.
  struct regent { word id; zn_journal *j; } *ents;  // registered journals
  int nents, room;
  word nextid;
};

static const char REG_TAG[4] = {'Z', 'N', 'R', 'G'};

static zn_reg_impl *reg_of(zn_registry *r) {
  return r && !memcmp(r->head.tag, REG_TAG, 4) ? (zn_reg_impl *)r : nullptr;
}

// The variable argument list lets one function fill slots whose callers pass different arguments.
// The same signature is used by the other methods here that take "...", so their va_arg types and
// order are the real contract.
static int reg_noop(zn_registry *r, ...) {
  return reg_of(r) ? (int)ZN_NOOP : (int)ZN_BADARG;
}

// ---- Formatting ----
// A writer into a 32-bit-character buffer of room characters, the last one
// kept for the terminating zero; what does not fit is cut.
struct zn_fmt_out {
  zn_char32 *buf;
  int room, len;
  // Dropping a character leaves len unchanged, so len never passes room - 1 and buf[len] stays
  // free for the zero. With room 5, "abcdef" is kept as "abcd".
  void put(zn_char32 c) {
    if (len < room - 1) buf[len++] = c;
  }
};

// Digits are produced lowest first into tmp and then written backwards. The sign counts towards
// the width and stands after padding spaces but before padding zeros: -42 with width 6 gives "
// -42", or "-00042" with zero set.
static void fmt_number(zn_fmt_out &o, uint32_t v, int base, bool upper, bool sign, int width, bool zero) {
  char tmp[16];
  int n = 0;
  bool neg = sign && (int32_t)v < 0;
  // The negation is done unsigned, so the lowest 32-bit value, 0x80000000, also gives its right
  // magnitude, 2147483648.
  uint32_t u = neg ? 0u - v : v;
  const char *dig = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Runs at least once, so that the value 0 still yields the digit "0".
  do {
    tmp[n++] = dig[u % (uint32_t)base];
    u /= (uint32_t)base;
  } while (u);
  int total = n + (neg ? 1 : 0);
  if (!zero) for (; total < width; total++) o.put(' ');
  if (neg) o.put('-');
  if (zero) for (; total < width; total++) o.put('0');
  while (n) o.put((unsigned char)tmp[--n]);
}

// Formats fmt (fmtlen characters, or up to its zero when negative) with the
// insert words of args. A directive that needs an insert when args is null
// writes nothing.
static void fmt_text(zn_fmt_out &o, const zn_char32 *fmt, int fmtlen, const word *args) {
  if (!fmt) return;
  if (fmtlen < 0) for (fmtlen = 0; fmt[fmtlen]; fmtlen++) {}
  // Index of the next insert word. Nothing checks it against a count, so the caller must supply as
  // many words as the directives take.
  int k = 0;
  for (int i = 0; i < fmtlen; i++) {
    zn_char32 c = fmt[i];
    // A lone percent sign as the last character is written as it stands.
    if (c != '%' || i + 1 >= fmtlen) {
      o.put(c);
      continue;
    }
    int j = i + 1;
    bool zero = false;
    int width = 0;
    // In "%08X" the 0 selects zero padding, 8 becomes the width and X is the directive. Digits are
    // read only while the width is below 64, so it can reach 639 at most.
    if (fmt[j] == '0') zero = true, j++;
    while (j < fmtlen && fmt[j] >= '0' && fmt[j] <= '9' && width < 64) width = width * 10 + (int)(fmt[j++] - '0');
    // The text ended inside a directive, as in "%12": the unfinished directive is dropped.
    if (j >= fmtlen) break;
    zn_char32 d = fmt[j];
    // Moves the loop onto the directive's letter, so that its next step starts behind it. This
    // must precede the continue statements below.
    i = j;
    if (d == '%') {
      o.put('%');
      continue;
    }
    // Also drops unknown directives when there are no inserts; with inserts they are written back
    // as a percent sign and the letter, without taking a word.
    if (!args) continue;
    switch (d) {
      case 'd': fmt_number(o, args[k++], 10, false, true, width, zero); break;
      case 'u': fmt_number(o, args[k++], 10, false, false, width, zero); break;
      case 'x': fmt_number(o, args[k++], 16, false, false, width, zero); break;
      case 'X': fmt_number(o, args[k++], 16, true, false, width, zero); break;
      case 'c': o.put(args[k++]); break;
      case 's': {
        // The insert word is the address of zero-terminated 32-bit characters; a null address
        // writes nothing.
        const zn_char32 *t = (const zn_char32 *)(uintptr_t)args[k++];
        for (; t && *t; t++) o.put(*t);
        break;
      }
      case 'a': {
        // Like 's', but for a text of bytes. Each byte becomes the character of the same number,
        // with no encoding conversion.
        const unsigned char *t = (const unsigned char *)(uintptr_t)args[k++];
        for (; t && *t; t++) o.put(*t);
        break;
      }
      // Takes two words, address and length, and needs no terminating zero. Both are consumed even
      // when the address is null, so later inserts stay in step.
      case 'T': {
        const zn_char32 *t = (const zn_char32 *)(uintptr_t)args[k++];
        int n = (int)args[k++];
        for (int m = 0; t && m < n; m++) o.put(t[m]);
        break;
      }
      default: o.put('%'); o.put(d); break;
    }
  }
}

// Widens the format so that fmt_text can serve byte strings too. At most 127 characters are taken;
// the longest status text has 120, so a longer one added to the table must respect that limit.
// Inserts are expanded afterwards and don't count.
static void fmt_ascii(zn_fmt_out &o, const char *fmt, const word *args) {
  zn_char32 tmp[128];
  int n = 0;
  while (fmt[n] && n < 127) tmp[n] = (unsigned char)fmt[n], n++;
  fmt_text(o, tmp, n, args);
}

// The texts of the library's own statuses; any other status is shown by its number.
static const struct { uint32_t status; const char *text; } reg_status_texts[] = {
  {0x803FC002u, "The kernel library is out of memory."},
  {0x803FC004u, "The operation is not supported by this object."},
  {0x803FC009u, "The service is not available."},
  {0x803FC00Bu, "The value was not found."},
  {0x803FC00Cu, "An argument is not valid."},
  {0x803FC0C8u, "The message is longer than 1024 characters."},
  {0x803FE807u, "The conversion target is too small."},
  {0x803FE808u, "A character could not be converted."},
  {0x803FE81Cu, "The session encoding %T does not match the encoding of locale %T; text written for locale %T may "
                "not be shown correctly."},
};

// The text of a status with its inserts.
static void fmt_status(zn_fmt_out &o, uint32_t status, const word *args) {
  const char *text = nullptr;
  for (const auto &t : reg_status_texts)
    if (t.status == status) text = t.text;
  if (text) fmt_ascii(o, text, args);
  else {
    // The caller's inserts are ignored here, and the status itself becomes the only insert: 0x1F
    // gives "Status 0000001F."
    word w[1] = {status};
    fmt_ascii(o, "Status %08X.", w);
  }
}

// The "into a buffer" methods of the registry and of the library's own
// journal, after the object: buffer, room, length out, then a message
// (text and length) or a status, and the inserts.
static int message_to_buf(va_list ap) {
  // The arguments must be read in exactly this order, before any check. The caller starts and ends
  // the list and must not read from it after this call.
  zn_char32 *buf = va_arg(ap, zn_char32 *);
  int room = va_arg(ap, int);
  int *len = va_arg(ap, int *);
  const zn_char32 *fmt = va_arg(ap, const zn_char32 *);
  int fmtlen = va_arg(ap, int);
  const word *args = va_arg(ap, const word *);
  // Room for the terminating zero is the minimum: a room of 1 gives an empty text. On this error
  // neither the buffer nor the length is written.
  if (!buf || room < 1) return (int)ZN_BADARG;
  zn_fmt_out o{buf, room, 0};
  fmt_text(o, fmt, fmtlen, args);
  buf[o.len] = 0;
  if (len) *len = o.len;
  return 0;
}

static int status_to_buf(va_list ap) {
  zn_char32 *buf = va_arg(ap, zn_char32 *);
  int room = va_arg(ap, int);
  int *len = va_arg(ap, int *);
  // From here the arguments differ from those of message_to_buf: a single status word replaces the
  // text and its length.
  uint32_t status = va_arg(ap, uint32_t);
  const word *args = va_arg(ap, const word *);
  if (!buf || room < 1) return (int)ZN_BADARG;
  zn_fmt_out o{buf, room, 0};
  fmt_status(o, status, args);
  buf[o.len] = 0;
  if (len) *len = o.len;
  return 0;
}

static int reg_format_message(zn_registry *rr, ...) {
  if (!reg_of(rr)) return (int)ZN_BADARG;
  if (zn_hook_fail("registry_format")) return (int)ZN_NOMEM;
  va_list ap;
  va_start(ap, rr);
  int rc = message_to_buf(ap);
  va_end(ap);
  return rc;
}

static int reg_format_status(zn_registry *rr, ...) {
  if (!reg_of(rr)) return (int)ZN_BADARG;
  if (zn_hook_fail("registry_format")) return (int)ZN_NOMEM;
  va_list ap;
  va_start(ap, rr);
  int rc = status_to_buf(ap);
  va_end(ap);
  return rc;
}

// ---- Registration ----
static int reg_register(zn_registry *rr, ...) {
  // Registering the same journal twice gives two independent ids, as no search for duplicates is
  // made.
  zn_reg_impl *r = reg_of(rr);
  if (!r) return (int)ZN_BADARG;
  va_list ap;
  va_start(ap, rr);
  zn_journal *j = va_arg(ap, zn_journal *);
  word *id = va_arg(ap, word *);
  va_end(ap);
  if (!j || !id) return (int)ZN_BADARG;
  if (zn_hook_fail("registry_register")) return (int)ZN_NOMEM;
  zn_handle_impl *h = zn_impl(r->pub.head.handle);
  pthread_mutex_lock(&h->lock);
  if (r->nents == r->room) {
    // The table starts with 8 entries and doubles when full: 8, 16, 32.
    int nroom = r->room ? 2 * r->room : 8;
    // The result goes to a separate pointer because a failed realloc leaves the old table valid;
    // the registry then keeps its entries and its room.
    void *n = realloc(r->ents, (size_t)nroom * sizeof *r->ents);
    if (!n) {
      pthread_mutex_unlock(&h->lock);
      return (int)ZN_NOMEM;
    }
    r->ents = (zn_reg_impl::regent *)n;
    r->room = nroom;
  }
  *id = ++r->nextid;
  r->ents[r->nents++] = {*id, j};
  pthread_mutex_unlock(&h->lock);
  return 0;
}

static int reg_lookup(zn_registry *rr, ...) {
  zn_reg_impl *r = reg_of(rr);
  if (!r) return (int)ZN_BADARG;
  va_list ap;
  va_start(ap, rr);
  word id = va_arg(ap, word);
  zn_journal **out = va_arg(ap, zn_journal **);
  va_end(ap);
  zn_handle_impl *h = zn_impl(r->pub.head.handle);
  int rc = (int)ZN_NOTFOUND;
  pthread_mutex_lock(&h->lock);
  for (int i = 0; i < r->nents; i++)
    if (r->ents[i].id == id) {
      // A null out makes the call a plain test of whether the id is registered.
      if (out) *out = r->ents[i].j;
      rc = 0;
    }
  pthread_mutex_unlock(&h->lock);
  return rc;
}

static int reg_release(zn_registry *rr, ...) {
  zn_reg_impl *r = reg_of(rr);
  if (!r) return (int)ZN_BADARG;
  va_list ap;
  va_start(ap, rr);
  word id = va_arg(ap, word);
  va_end(ap);
  zn_handle_impl *h = zn_impl(r->pub.head.handle);
  int rc = (int)ZN_NOTFOUND;
  pthread_mutex_lock(&h->lock);
  for (int i = 0; i < r->nents; i++)
    if (r->ents[i].id == id) {
      // The last entry fills the gap, so the order is not kept: releasing 1 from ids 1, 2, 3
      // leaves 3, 2. Ids come from a counter that is not turned back, so a released id isn't
      // handed out by the next registration.
      r->ents[i] = r->ents[--r->nents];
      rc = 0;
      break;
    }
  pthread_mutex_unlock(&h->lock);
  return rc;
}

// ---- Failures reported to a caller's journal ----
void zn_journal_report(void *journal, uint32_t status) {
  zn_journal *j = (zn_journal *)journal;
  // With no journal, or one lacking this method, the report is silently dropped. The operation
  // constants are 2 higher than the index in the method array, hence the subtraction.
  if (!j || !j->method[ZN_JNL_STS2JNL - 2]) return;
  j->method[ZN_JNL_STS2JNL - 2](j, 4, (int)status, (const word *)nullptr);
}

// ---- The library's own status journal ----
// Lines written to it go to the operation log:
//   "journal_status SEV 0xSTATUS [LOCALE] TEXT", "journal_message SEV [LOCALE] TEXT"
// (LOCALE the short name last handed over, "-" before any; characters
// beyond ASCII as '?'). It keeps no lines: Flush and HasData find none;
// Destroy leaves it to the handle; Concat, Tee and Config answer ZN_NOOP.
static zn_handle_impl *own_of(zn_journal *j) {
  if (!j || memcmp(j->tag, "ZNJL", 4)) return nullptr;
  // The journal is a member of the handle's structure, so the handle is found by stepping back by
  // the member's offset. This holds only for the embedded journal, not for a copy of it.
  zn_handle_impl *h = (zn_handle_impl *)((char *)j - offsetof(zn_handle_impl, journal));
  return memcmp(h->pub.head.tag, "ZNH ", 4) ? nullptr : h;
}

// 1024 characters and the terminating zero.
enum : int { OWN_ROOM = 1025 };

static void own_log(zn_handle_impl *h, const char *what, int sev, const uint32_t *status, const zn_char32 *t, int n) {
  char line[OWN_ROOM];
  char loc[6] = "-";
  pthread_mutex_lock(&h->lock);
  // A first character of zero means that no locale was handed over yet, and "-" stays. Otherwise
  // six characters are copied, the last being the zero.
  if (h->jnl_locale[0])
    for (int i = 0; i < 6; i++) loc[i] = (char)h->jnl_locale[i];
  int k = 0;
  // Control characters become '?' as well, so a line feed in the text can't split the log entry.
  for (; k < n && k < OWN_ROOM - 1; k++) line[k] = t[k] >= 0x20 && t[k] < 0x7F ? (char)t[k] : '?';
  line[k] = 0;
  if (status) zn_log("%s %d 0x%08X [%s] %s", what, sev, (unsigned)*status, loc, line);
  else zn_log("%s %d [%s] %s", what, sev, loc, line);
  pthread_mutex_unlock(&h->lock);
}

// A line already formatted (ZN_SEV_TEXT) comes as {text, length}.
static int own_text(int sev, const word *args, zn_char32 *buf, int *len) {
  // Here args holds no inserts: word 0 is the text's address and word 1 its length. Without args
  // the line is empty; a null address with a length gives that many zeros.
  const zn_char32 *t = args ? (const zn_char32 *)(uintptr_t)args[0] : nullptr;
  int n = args ? (int)args[1] : 0;
  // A finished line that is too long is refused, not cut, and buf must have OWN_ROOM characters.
  if (n < 0 || n > OWN_ROOM - 1) return (int)ZN_JNL_TOOLONG;
  for (int i = 0; i < n; i++) buf[i] = t ? t[i] : 0;
  buf[n] = 0;
  *len = n;
  (void)sev;
  return 0;
}

static int own_status_to_jnl(zn_journal *j, ...) {
  zn_handle_impl *h = own_of(j);
  if (!h) return (int)ZN_BADARG;
  va_list ap;
  va_start(ap, j);
  int sev = va_arg(ap, int);
  uint32_t status = va_arg(ap, uint32_t);
  const word *args = va_arg(ap, const word *);
  va_end(ap);
  zn_char32 buf[OWN_ROOM];
  int len = 0;
  // The flag bit in the severity decides how args is read: as a finished line, or as inserts for
  // the status text. The status number is logged in both cases, and the mask removes the flag from
  // the logged severity.
  if (sev & ZN_SEV_TEXT) {
    int rc = own_text(sev, args, buf, &len);
    if (rc) return rc;
  } else {
    zn_fmt_out o{buf, OWN_ROOM, 0};
    fmt_status(o, status, args);
    len = o.len;
  }
  own_log(h, "journal_status", sev & ZN_SEV_MASK, &status, buf, len);
  return 0;
}

static int own_message_to_jnl(zn_journal *j, ...) {
  zn_handle_impl *h = own_of(j);
  if (!h) return (int)ZN_BADARG;
  va_list ap;
  va_start(ap, j);
  int sev = va_arg(ap, int);
  const zn_char32 *msg = va_arg(ap, const zn_char32 *);
  int msglen = va_arg(ap, int);
  const word *args = va_arg(ap, const word *);
  va_end(ap);
  // Only the length of the format is checked; a negative one passes and means "up to the zero".
  // Text that grows beyond 1024 characters through its inserts is cut by the writer.
  if (msglen > OWN_ROOM - 1) return (int)ZN_JNL_TOOLONG;
  zn_char32 buf[OWN_ROOM];
  zn_fmt_out o{buf, OWN_ROOM, 0};
  fmt_text(o, msg, msglen, args);
  own_log(h, "journal_message", sev & ZN_SEV_MASK, nullptr, buf, o.len);
  return 0;
}

static int own_status_to_buf(zn_journal *j, ...) {
  if (!own_of(j)) return (int)ZN_BADARG;
  va_list ap;
  va_start(ap, j);
  int rc = status_to_buf(ap);
  va_end(ap);
  return rc;
}

static int own_message_to_buf(zn_journal *j, ...) {
  if (!own_of(j)) return (int)ZN_BADARG;
  va_list ap;
  va_start(ap, j);
  int rc = message_to_buf(ap);
  va_end(ap);
  return rc;
}

static int own_zero(zn_journal *j, ...) { return own_of(j) ? 0 : (int)ZN_BADARG; }
static int own_noop(zn_journal *j, ...) { return own_of(j) ? (int)ZN_NOOP : (int)ZN_BADARG; }

// Fills the journal inside the handle and publishes it as the handle's context. No lock is taken,
// so this belongs to the setup of the handle, before other threads use it.
void zn_own_journal_init(zn_handle_impl *h) {
  zn_journal *j = &h->journal;
  memcpy(j->tag, "ZNJL", 4);
  j->name = nullptr;
  j->method[ZN_JNL_DESTROY - 2] = own_zero;
  j->method[ZN_JNL_FLUSH - 2] = own_zero;
  j->method[ZN_JNL_MSG2BUF - 2] = own_message_to_buf;
  j->method[ZN_JNL_MSG2JNL - 2] = own_message_to_jnl;
  j->method[ZN_JNL_STS2BUF - 2] = own_status_to_buf;
  j->method[ZN_JNL_STS2JNL - 2] = own_status_to_jnl;
  j->method[ZN_JNL_CONCAT - 2] = own_noop;
  j->method[ZN_JNL_TEE - 2] = own_noop;
  j->method[ZN_JNL_HASDATA - 2] = own_zero;
  j->method[ZN_JNL_CONFIG - 2] = own_noop;
  h->jnl_locale[0] = 0;
  h->pub.context = j;
}

int zn_journal_locale(zn_handle *hh, zn_journal *j, zn_object *locale) {
  zn_handle_impl *h = own_of(j);
  zn_char32 name[6];
  // Only the handle's own journal is accepted. The name is fetched last, into a local array, so a
  // failure leaves the previous locale in place.
  if (!hh || !h || &h->pub != hh || zn_locale_name(locale, name) != 0) return (int)ZN_BADARG;
  if (zn_hook_fail("journal_locale")) return (int)ZN_BADARG;
  char n[6];
  for (int i = 0; i < 6; i++) n[i] = (char)name[i];
  pthread_mutex_lock(&h->lock);
  memcpy(h->jnl_locale, name, sizeof name);
  pthread_mutex_unlock(&h->lock);
  zn_log("journal_locale %s", n);
  return 0;
}

// Any failure to create the lock, a null handle included, is reported to the journal as ZN_NOMEM.
zn_lock *zn_lock_create_journal(zn_handle *h, const void *attrs, zn_journal *journal) {
  zn_lock *l = zn_lock_create(h, attrs, "journal lock");
  if (!l) zn_journal_report(journal, (uint32_t)ZN_NOMEM);
  return l;
}

static int reg_configure(zn_registry *rr, int a, int b) {
  zn_reg_impl *r = reg_of(rr);
  if (!r) return (int)ZN_BADARG;
  if (zn_hook_fail("registry_configure")) return (int)ZN_BADARG;
  zn_handle_impl *h = zn_impl(r->pub.head.handle);
  pthread_mutex_lock(&h->lock);
  r->config[0] = a;
  r->config[1] = b;
  r->configured = 1;
  pthread_mutex_unlock(&h->lock);
  return 0;
}

// Takes the handle's lock itself, so callers come without it. An entry without a predecessor is
// the head of the list, and then the handle's own pointer must move on.
static void reg_free(zn_reg_impl *r) {
  zn_handle_impl *h = zn_impl(r->pub.head.handle);
  pthread_mutex_lock(&h->lock);
  if (r->prev) r->prev->next = r->next;
  else h->regs = r->next;
  if (r->next) r->next->prev = r->prev;
  pthread_mutex_unlock(&h->lock);
  memset(r->pub.head.tag, 0, 4);
  free(r->ents);
  free(r);
}

static int reg_destroy(void *obj) {
  zn_reg_impl *r = reg_of((zn_registry *)obj);
  if (!r) return (int)ZN_BADARG;
  // Logged before the release, which frees the attributes. A registry made without attributes
  // shows 00000000.
  zn_log("registry_destroy [%08x]", (unsigned)r->attrs[0]);
  reg_free(r);
  return 0;
}

zn_registry *zn_registry_create(zn_handle *hh, const void *attrs, uint32_t attr_bytes) {
  if (!hh || zn_hook_fail("registry_create")) return nullptr;
  // Attributes are whole 4-byte words, 64 bytes at most: 12 is accepted, 10 and 68 are refused. A
  // null pointer is allowed only with a size of 0.
  if (attr_bytes % 4 || attr_bytes > REG_MAX_ATTR_BYTES || (attr_bytes && !attrs)) return nullptr;
  zn_reg_impl *r = (zn_reg_impl *)calloc(1, sizeof(zn_reg_impl));
  if (!r) return nullptr;
  memcpy(r->pub.head.tag, REG_TAG, 4);
  r->pub.head.handle = hh;
  r->pub.head.destroy = reg_destroy;
  r->pub.op3 = r->pub.op5 = reg_noop;
  r->pub.format_message = reg_format_message;
  r->pub.format_status = reg_format_status;
  r->pub.op8 = reg_register;
  r->pub.op9 = reg_lookup;
  r->pub.op10 = reg_release;
  r->pub.configure = reg_configure;
  r->attr_bytes = attr_bytes;
  if (attr_bytes) memcpy(r->attrs, attrs, attr_bytes);
  zn_handle_impl *h = zn_impl(hh);
  pthread_mutex_lock(&h->lock);
  // New registries go to the front; their prev stays null, which is how reg_free recognises the
  // head.
  r->next = h->regs;
  if (h->regs) h->regs->prev = r;
  h->regs = r;
  pthread_mutex_unlock(&h->lock);
  zn_log("registry_create [%08x]", (unsigned)r->attrs[0]);
  return &r->pub;
}

// Each reg_free unlinks the current head, so the loop ends when the list is empty. Registries
// released this way leave no registry_destroy line in the log.
void zn_registries_term(zn_handle_impl *h) {
  while (h->regs) reg_free(h->regs);
}
