// wclpfre (wtbl 30): frees a library option record: its texts (proxy, user,
// password, local cache), its assignment copy while it still holds it, and
// the record. A text that a library's assignment copy still shares stays
// with that copy.
#include "vcbag.h"

extern "C" int wclpfre(VC_LIBOPTS *record) {
  if (!record) return 0;
  if (VC_LIBOPTS *c = record->copy) {
    record->copy = nullptr;
    // Texts the record shares with its own copy are freed once, with the record.
    if (c->proxy == record->proxy) c->proxy = nullptr;
    if (c->user == record->user) c->user = nullptr;
    if (c->password == record->password) c->password = nullptr;
    if (c->cache == record->cache) c->cache = nullptr;
    vc_free_libopts(c);
  }
  vc_free_libopts(record);
  return 0;
}
