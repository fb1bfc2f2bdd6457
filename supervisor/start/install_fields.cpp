// The patchable installation fields. Each is a complete environment entry,
// zero terminated, in a 1,044-byte field of the executable's data, so that an
// installer can overwrite it in place without relinking. The shipped
// Install_ZNPATH flag is "0" (the user's ZNMK and ZNPATH are searched first)
// and its list names the installation's library directory.
#include "supervisor.h"

char install_znpath[QEL_INSTALL_FIELD] = "Install_ZNPATH=0/usr/local/qelv9/lib";
char default_options[QEL_INSTALL_FIELD] = "ZN_Default_Options=0";
char UsrLocalQel[QEL_INSTALL_FIELD] = "Install_Directory=0/usr/local/qelv9";
