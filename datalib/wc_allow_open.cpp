// hc_allow_open: the open validation member open asks of a library. Tape
// and pipe libraries answer through their engine's validation; every other
// library answers WCEIOERR, which leaves the decision to the sharing rules.
//
// The validations of tape and pipe read only the library and the request:
// a sequential library is never opened for random access, marks the request
// sequential, and serves one member at a time. The tape library's state
// (mounts, direction) belongs to its engine, which checks it at its open.
#include "wcmember.h"

namespace {
int refuse_random(WC_OPENREQ *req) {
  char id[64];
  memcpy(id, req->member, 64);
  wrmksub(2, id, 64u, "RANDOM  ", 8u);
  return WCEBDLIB;
}
}  // namespace

int hc_tape_validate_open(VC_PDI *pdi, WCPF *reader, WCPF *writer, WC_OPENREQ *req) {
  (void)pdi;
  if (req->mode & WC_REQ_RANDOM) return refuse_random(req);
  req->mode |= WC_REQ_SEQ;
  if (reader || writer) return WCEINUSE;
  word access = req->mode & 0xBu;
  if (access != WC_INPUT && access != WC_OUTPUT) return WCEUPDBY;  // update
  return 0;
}

int hc_pipe_validate_open(VC_PDI *pdi, WC_OPENREQ *req) {
  if (req->mode & WC_REQ_RANDOM) return refuse_random(req);
  req->mode |= WC_REQ_SEQ;
  word access = req->mode & 0xBu;
  if (access != WC_INPUT && access != WC_OUTPUT) return WCEUPDBY;
  if (pdi->members) return WCEINUSE;
  return 0;
}

int hc_allow_open(WCPF *reader, WCPF *writer, WCPF **named, VC_PDI *pdi, WC_OPENREQ *req) {
  *named = nullptr;
  if (pdi->device == HC_TAPE) return hc_tape_validate_open(pdi, reader, writer, req);
  if (pdi->device == HC_PIPE) return hc_pipe_validate_open(pdi, req);
  return WCEIOERR;
}
