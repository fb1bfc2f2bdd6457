// wc_scheme: the buffer scheme of a new handle; wc_force_all: every modified
// buffer of the member written through the handle's scheme.
#include "wcmember.h"

int wc_scheme(WCLF *h, word flags) { return hc_buffer_scheme(h, flags); }

int wc_force_all(WCLF *h) { return h && h->force ? h->force(h, nullptr) : 0; }
