// vynoterm: at start-up, a NOTERMINAL value of OFF marks the session as
// having no terminal.
#include "vy.h"

extern "C" void vynoterm(void) {
  void *reb = vy_current_reb();
  char *value = nullptr;
  int32_t len = 0;
  wrcode rc = wyrcget("NOTERMINAL", 10, 0, 0, WYR_GET_MEMORY, &value, &len, reb);
  if (!wrc_is_error((uint32_t)rc) && value && len == 3) vystate()->noterminal = 1;
  if (value) wyrfree(reb, value);
}
