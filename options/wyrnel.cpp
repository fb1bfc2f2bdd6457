// wyrnel: resolves the encoding, locale and DBCS options at the end of the
// configuration.
// Entry point with the result its callers rely on until it is built: the
// defaults of the option tables stand.
#include "options.h"

extern "C" wrcode wyrnel(void) { return 0; }
