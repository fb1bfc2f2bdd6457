// The image service of descriptor waits (wtbl slot 152).
#include "tasks.h"

extern "C" int vtfdreg(int fd, WTECB *ecb, word mode) { return vt_fd_register(fd, ecb, mode); }
