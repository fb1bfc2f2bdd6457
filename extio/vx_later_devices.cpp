// Tape, pipe and terminal devices and the IBM variable-record routines:
// entry points of the method vector that answer W_ENOSUP until those
// devices are built.
#include "vxint.h"

// Stamps out stub functions with C linkage, one macro for each parameter list; the bodies ignore
// their unnamed arguments and return W_ENOSUP at once, so no FCB state changes.
#define VX_LATER_OPEN(n) extern "C" int n(VX_FCB *, const char *, int32_t) { return (int)W_ENOSUP; }
// The buffer pointer, length and flag byte are left unwritten, so a caller must test the return
// code before using them.
#define VX_LATER_READ(n) extern "C" int n(VX_FCB *, uint8_t **, int32_t *, uint8_t *) { return (int)W_ENOSUP; }
#define VX_LATER_WRITE(n) extern "C" int n(VX_FCB *, const uint8_t *, int32_t, int32_t) { return (int)W_ENOSUP; }
#define VX_LATER_NOTE(n) extern "C" int n(VX_FCB *, VX_POSTOK *) { return (int)W_ENOSUP; }
#define VX_LATER_POINT(n) extern "C" int n(VX_FCB *, const VX_POSTOK *) { return (int)W_ENOSUP; }
// Serves both flush and close, which share this signature; even a close answers W_ENOSUP.
#define VX_LATER_ONE(n) extern "C" int n(VX_FCB *) { return (int)W_ENOSUP; }

// The tape and s370 groups define no note or point entry, unlike pipe and terminal.
VX_LATER_OPEN(vx_tape_open)
VX_LATER_READ(vx_tape_read)
VX_LATER_WRITE(vx_tape_write)
VX_LATER_ONE(vx_tape_flush)
VX_LATER_ONE(vx_tape_close)
VX_LATER_OPEN(vx_pipe_open)
VX_LATER_READ(vx_pipe_read)
VX_LATER_WRITE(vx_pipe_write)
VX_LATER_NOTE(vx_pipe_note)
VX_LATER_POINT(vx_pipe_point)
VX_LATER_ONE(vx_pipe_flush)
VX_LATER_ONE(vx_pipe_close)
VX_LATER_OPEN(hx_terminal_open)
VX_LATER_READ(vx_terminal_read)
VX_LATER_WRITE(vx_terminal_write)
VX_LATER_NOTE(vx_terminal_note)
VX_LATER_POINT(vx_terminal_point)
VX_LATER_ONE(vx_terminal_flush)
VX_LATER_ONE(vx_terminal_close)
VX_LATER_OPEN(vx_s370_open)
VX_LATER_READ(vx_s370_read)
VX_LATER_WRITE(vx_s370_write)
VX_LATER_ONE(vx_s370_flush)
VX_LATER_ONE(vx_s370_close)
