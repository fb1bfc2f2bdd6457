// vvkread: a built-in start-up message (component 14). These texts serve
// before any message file is open, so that start-up failures and
// configuration errors can still be told.
#include "options.h"
#include <string.h>

namespace {

// Looks a numbered text up in a fixed table and copies it into the caller's buffer. The table is
// built from string literals at compile time, each text stored with its length, so a lookup needs
// no allocation and no earlier set-up. The texts leave here as raw formats: conversions such as %s
// are copied unexpanded.
struct BootMsg {
  const char *text;
  int32_t len;
};

// N counts the literal's closing zero, so N - 1 is the text length: "BUS ERROR" has N = 10 and
// gets len 9.
template <int32_t N> constexpr BootMsg M(const char (&s)[N]) { return {s, N - 1}; }

// A text's position is its message number, so inserting or removing one in the middle renumbers
// all that follow. In fmt's conversions, %1z writes "ERROR: ", %2z "WARNING: " and %3z "NOTE: ".
constexpr BootMsg bootmsgs[WK_BOOTMSGS] = {
    M("UNUSED MESSAGE 0"),
    M("UNABLE TO OBTAIN MEMORY"),
    M("STACK OVERFLOW DETECTED"),
    M("CANNOT OPEN HOST MESSAGE FILE '%s'."),
    M("ERROR READING HOST MESSAGE FILE '%s'."),
    M("BUS ERROR"),
    M("SEGMENTATION VIOLATION"),
    M("ILLEGAL INSTRUCTION"),
    M("QEL SHUTTING DOWN DUE TO SIGNAL: %d"),
    M("BAD ARGUMENT TO SYSTEM CALL"),
    M("TRACE TRAP"),                                                   // 10
    M("PAGE SPACE LOW"),
    M("I/O TRAP"),
    M("EMULATOR TRAP"),
    M("NESTED PROGRAM CHECKS"),
    M("UNKNOWN PROGRAM FAULT"),
    M("IN TASK ["),
    M("READ ACCESS VIOLATION"),
    M("WRITE ACCESS VIOLATION"),
    M("PRIVILEGED INSTRUCTION VIOLATION"),
    M("FPU STACK OVERFLOW"),                                           // 20
    M("ARRAY BOUNDS EXCEEDED"),
    M("EXCEPTION OCCURRED AT (%x)"),
    M("OPERATING SYSTEM ERROR %d OCCURRED."),
    M("%s"),
    M("UNABLE TO OPEN/READ MESSAGE FILE USING THE -MSG PATHS"),
    M("FILDESXX"),
    M("<FILE DESCRIPTOR XX>"),
    M("STDIN"),
    M("<STANDARD INPUT>"),
    M("STDOUT"),                                                       // 30
    M("<STANDARD OUTPUT>"),
    M("STDERR"),
    M("<STANDARD ERROR>"),
    M("ELEMENT BEING FREED DOES NOT BELONG IN POOL"),
    M("ELEMENT BEING FREED CAUSES MEMORY OVERLAP"),
    M("%1zINVALID -RTRACELOC"),
    M("FILE OPENED:"),
    M("FILE CLOSED:"),
    M("FILE RENAMED:"),
    M("FILE DELETED:"),                                                // 40
    M("FILE REFERENCED:"),
    M("%1zOPTION %s REQUIRES AN ARGUMENT"),
    M("%1zUNRECOGNIZED QEL OPTION NAME, %s"),
    M("%1zINVALID OPTION VALUE, %s FOR QEL OPTION %s"),
    M("%1zOPTION VALUE FOR QEL OPTION %s MUST CONTAIN FEWER THAN %d CHARACTERS"),
    M("%1zOPTION VALUE FOR QEL OPTION %s MUST BEGIN AND END WITH PARENTHESIS"),
    M("%1zOPTION VALUE FOR QEL OPTION %s MUST BE BETWEEN %d AND %d"),
    M("%1zOPTION VALUE %8s MUST BEGIN AND END WITH A QUOTE"),
    M("%1zUNKNOWN OPTION ERROR"),
    M("%1zTHE QEL SYSTEM IS NOT SUPPORTED ON THIS OPERATING SYSTEM VERSION, %s.  "
      "THE REQUIRED VERSION IS %s."),                                  // 50
    M("QEL (%d) %s."),
    M("%1z SYSTEM ABORTING WITH A CORE DUMP."),
    M("%2z SYSTEM STATE HAS BEEN DUMPED."),
    M("%1z SYSTEM IS TERMINATING DUE TO A SEVERE ERROR."),
    M("%1z SYSTEM IS TERMINATING WITHOUT CLEANUP."),
    M("%1z SYSTEM IS TERMINATING DUE TO HANG UP SIGNAL (SIGHUP)"),
    M("%1z SYSTEM IS TERMINATING DUE TO QUIT SIGNAL (SIGQUIT)"),
    M("%1z SYSTEM IS TERMINATING DUE TO CPU TIME EXCEEDED SIGNAL (SIGXCPU)"),
    M("%1z SYSTEM IS TERMINATING DUE TO FILE SIZE EXCEEDED SIGNAL (SIGXFSZ)"),
    M("%3z SYSTEM IS TERMINATING DUE TO TERMINATE SIGNAL (SIGTERM)"),  // 60
    M("FILE COPIED:"),
    M("%nERROR:  HIPATH FAILURE, %s.%n"),
    M("%2z %*S IS MISSING FROM CONCATENATION."),
};

}  // namespace

// On entry *len is the room in the buffer at *text; on return it is the full message length, or 0
// when the text did not fit. No closing zero is added, so the caller must go by *len.
extern "C" wrcode vvkread(int32_t comp, int32_t num, char **text, int32_t *len) {
  (void)comp;
  if (!len) return WK_ENOFIT;
  // Any number outside the table reads as message 0.
  const BootMsg &m = bootmsgs[num >= 0 && num < WK_BOOTMSGS ? num : 0];
  char *out = text ? *text : nullptr;
  int32_t room = *len;
  // A missing buffer or negative room counts as no room, which also keeps a negative count from
  // becoming a huge size in memcpy.
  if (!out || room < 0) room = 0;
  // A short buffer still gets the start of the text: message 5 with room 4 copies "BUS ", then
  // sets *len to 0 and answers WK_ENOFIT.
  if (room > 0) memcpy(out, m.text, (size_t)(room < m.len ? room : m.len));
  if (room < m.len) {
    *len = 0;
    return WK_ENOFIT;
  }
  *len = m.len;
  return 0;
}
