// SetTermEcho: echo of standard input on or off; 1 when done, else 0.
#include "vuint.h"
#include <termios.h>

extern "C" int32_t SetTermEcho(int32_t on) {
  struct termios t;
  if (tcgetattr(0, &t) != 0) return 0;
  if (on)
    t.c_lflag |= ECHO;
  else
    t.c_lflag &= ~(tcflag_t)ECHO;
  return tcsetattr(0, TCSANOW, &t) == 0 ? 1 : 0;
}
