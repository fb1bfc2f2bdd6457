// wyrnel: resolves the encoding, locale and DBCS options at the end of the
// configuration. The defaults of the option tables stand: it answers 0.
#include "options.h"

extern "C" wrcode wyrnel(void) { return 0; }
