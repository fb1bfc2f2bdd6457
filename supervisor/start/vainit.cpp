// vainit: the start-up order. Pre-initialisation, configuration and the
// initialisation of every subsystem, in a fixed order; the first checked step
// that fails shows its text and ends the system with exit code 13. Then the
// main image's name is taken from option LOAD.
#include "supervisor.h"
#include "tasks.h"
#include "memory.h"
#include "options.h"
#include "extio.h"
#include "datalib.h"
#include "codegen.h"
#include "util.h"

namespace {

// The failure road of a checked step: the message library's text of the
// code when it has one, else the step's fixed text. A code that the order
// made up itself for a step that reports no code of its own (own = false)
// is not looked up: its library text would name another failure.
[[noreturn]] void failed(wrcode c, const char *text, bool own = true) {
  // What the log holds so far (the configuration's notes) comes first.
  vypsync();
  if (c == W_ENOMEM) {
    c = VA_EPREINIT;
    own = true;
  }
  char buf[201];
  char *p = buf;
  int32_t len = 200;
  const char *show = text;
  if (own && wkrread((int32_t)wrc_component(c), (int32_t)wrc_number(c), &p, &len,
                     nullptr) == 0 &&
      p && len > 0) {
    if (len > 200) len = 200;
    if (p != buf) memcpy(buf, p, (size_t)len);
    buf[len] = 0;
    show = buf;
  }
  if (wurdstr(show) != 0) wynever(c, "VA", text);
  vaterm(VA_XSTARTUP);
}

inline void check(int rc, const char *text) {
  if (rc != 0) failed(rc, text);
}

// The host layer's steps count any failure as 0x80007001; only a real
// shortage of memory shows the library's text of that code.
inline void check_host(int rc, const char *text) {
  if (rc != 0) failed(VA_EPREINIT, text, rc == W_ENOMEM);
}

}  // namespace

void vainit(int argc, char **argv, const char *main_image) {
  // Pre-initialisation.
  vainitbc(argc, argv);
  vzinitbc();
  vyinitbc();
  vtinitbc();
  vminitbc();
  check(viinbc(), "IMAGE MANAGEMENT SUBSYSTEM NOT PRE-INITIALIZED");
  check(vxinitbc(), "EXTERNAL I/O SUBSYSTEM NOT PRE-INITIALIZED");
  check(vcinitbc(), "INTERNAL I/O SUBSYSTEM NOT PRE-INITIALIZED");
  check_host(hxinitbc(), "LOW-LEVEL I/O SUBSYSTEM NOT PRE-INITIALIZED");
  check(hxtinit(qw(vt_current())), "LOW-LEVEL I/O SUBSYSTEM NOT TASK INITIALIZED");
  gcb_ptr<CGCB>(GCB_CGCB)->flags = 0;

  // Configuration and the early task set-up.
  hyrcfg(argc, argv);
  vtfixir();
  vynoterm();
  vatrres();
  vtusethr();

  // Initialisation.
  check_host(hxinit(), "LOW-LEVEL I/O SUBSYSTEM NOT INITIALIZED");
  vminit();
  check(wrinit(), "RETURN CODE SUBSYSTEM NOT INITIALIZED");
  check(viinit(), "IMAGE MANAGEMENT SUBSYSTEM NOT INITIALIZED");
  vzinit();
  vyinit();
  vyinitad();
  check(wiinstl(VI_MWQS, "QELWQS  ", 2), "SOCKET SUBSYSTEM NOT INSTALLED");
  vtinit();
  check(vxinit(), "EXTERNAL I/O SUBSYSTEM NOT INITIALIZED");
  int rc = wkinit();
  if (rc != 0) failed(rc == W_ENOMEM ? VA_EPREINIT : VA_EMSGLIB,
                      "MESSAGE SUBSYSTEM NOT INITIALIZED");
  // The UTF-8 form of the string services serves a UTF-8 session.
  WZTXGCB *tx = vztx_gcb();
  bool utf8 = tx && tx->session == WZTX_UTF8;
  check(wiinstl(VI_MWZS, utf8 ? "QELWZSU " : "QELWZSD ", 2), "QELWZSS SUBSYSTEM NOT INSTALLED");
  check(vartrcs(), "INVALID RTRACELOC");
  check(hxinit2(), "HX LOW LEVEL I/O SUBSYSTEM NOT POST INITIALIZED");
  check(vuinit(), "DISPLAY SUBSYSTEM NOT INITIALIZED");
  check(vcinit(), "INTERNAL I/O SUBSYSTEM NOT INITIALIZED");
  check(vqinit(), "COMMUNICATIONS SUBSYSTEM NOT INITIALIZED");
  check(vginit(), "CODE GENERATOR SUBSYSTEM NOT INITIALIZED");
  check(whinit(), "MESSAGING SUBSYSTEM NOT INITIALIZED");
  vminitad();
  check(wobinit(), "OBJECT SUBSYSTEM NOT INITIALIZED");

  VAGC *vagc = vagc_area();
  vagc->flags |= VAGC10_STARTED;

  // The main image's name: option LOAD, else the default; at most 8
  // characters, blank padded.
  char *value = nullptr;
  int32_t vlen = 256;
  const char *name = main_image;
  int32_t nlen = main_image ? (int32_t)strlen(main_image) : 0;
  wrcode q = wyrcget("LOAD", 4, 0, 0, WYR_GET_MEMORY, &value, &vlen, nullptr);
  if ((q == 0 || q == WYWDEFVL) && value && vlen > 0) {
    name = value;
    nlen = vlen;
  }
  char *img = vagc->mainimg;
  memset(img, ' ', 8);
  for (int32_t i = 0; i < 8 && i < nlen && name[i]; i++) img[i] = name[i];
  if (value) wyrfree(nullptr, value);

  vagc->coremsg = vyr_create_core_msg();
  double verbose = 0;
  if (wyrnget("VERBOSE", 7, 0, 0, 0, &verbose, nullptr) == 0 && verbose != 0) hyr_verbose();
}
