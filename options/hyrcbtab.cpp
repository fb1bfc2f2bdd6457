// box_cb_routines: the callback routines of the host options, and the
// routines of the supervisor options installed into the registry's
// supervisor callback slots. One row per option that names a routine:
// {record index, parse, validate, notify, fourth}.
#include "hyrint.h"
#include "supervisor.h"
#include "datalib.h"
#include "codegen.h"
#include "tasks.h"
#include "memory.h"
#include "util.h"


namespace {

// Looks a record up by name at start: the rows name options, not indexes.
word host_index(const char *name) {
  for (word i = 0; i < (word)WYR_NHOST; i++)
    if (strcmp(box_opt_table[i].name, name) == 0) return i;
  // This is the largest word value, so the callers' test against the record count also catches a
  // name that was not found.
  return (word)-1;
}
// The same search over pkt_opt_table. The match is exact and case-sensitive, and the result is
// valid only as an index into supvslots, not hostslots.
word supv_index(const char *name) {
  for (word i = 0; i < (word)WYR_NSUPV; i++)
    if (strcmp(pkt_opt_table[i].name, name) == 0) return i;
  return (word)-1;
}

// One row before its name is resolved. A null routine means that the option has none for that
// step. There is no member for the fourth routine: host rows get null for it, and supervisor slots
// keep the one they have.
struct NAMED {
  const char *name;
  wyr_cbfn parse, validate, notify;
};
#define x ((wyr_cbfn)(void *)(x))

// Rows may stand in any order, because host_index finds the record by name. WYR_NHOSTCB must equal
// the number of rows: more do not compile, and fewer leave a null name that host_index would pass
// to strcmp. An option without a row keeps a null pointer in hostslots, which register_host_table
// allocates zeroed.
const NAMED host_rows[WYR_NHOSTCB] = {
    {"APPEND", vyr_insert, nullptr, nullptr},
    {"BACKGROUND", nullptr, nullptr, vu_parse_xt},
    {"BD", nullptr, nullptr, vu_parse_xt},
    {"BG", nullptr, nullptr, vu_parse_xt},
    {"BLKSIZE", nullptr, nullptr, vc_blksize},
    {"BORDERCOLOR", nullptr, nullptr, vu_parse_xt},
    {"BORDERWIDTH", nullptr, nullptr, vu_parse_xt},
    {"BUNDLEV", nullptr, vyr_add_path, nullptr},
    {"BW", nullptr, nullptr, vu_parse_xt},
    {"CONFIG", nullptr, nullptr, hyr_config_notify},
    {"DBCSTYPE", nullptr, hyr_dbcstype, nullptr},
    {"DISPLAY", nullptr, nullptr, vu_parse_xt},
    {"ECHO", nullptr, nullptr, hyr_echo},
    {"FAILTYPE", nullptr, nullptr, vc_failtype},
    {"FG", nullptr, nullptr, vu_parse_xt},
    {"FILELOCKS", nullptr, nullptr, hc_filelocks},
    {"FN", nullptr, nullptr, vu_parse_xt},
    {"FONT", nullptr, nullptr, vu_parse_xt},
    {"FOREGROUND", nullptr, nullptr, vu_parse_xt},
    {"FSDEVICE", vyr_many_args, nullptr, nullptr},
    {"FSIMMOPT", nullptr, vyr_add_path, nullptr},
    {"GEOMETRY", nullptr, nullptr, vu_parse_xt},
    {"ICONIC", nullptr, nullptr, vu_parse_xt},
    {"INSERT", vyr_insert, nullptr, nullptr},
    {"INS_MAPS", nullptr, vyr_handle_ins, nullptr},
    {"INS_MSG", nullptr, vyr_handle_ins, nullptr},
    {"INS_QELAUTOS", nullptr, vyr_handle_ins, nullptr},
    {"INS_QELHELP", nullptr, vyr_handle_ins, nullptr},
    {"INS_SAMPLOC", nullptr, vyr_handle_ins, nullptr},
    {"LPTYPE", nullptr, hxopt_lptype, nullptr},
    {"LRECL", nullptr, nullptr, vx_lrecl},
    {"MAXMEMQUERY", nullptr, nullptr, vmo_query},
    {"MSGLOAD", nullptr, nullptr, vkmsg},
    {"NAME", nullptr, nullptr, vu_parse_xt},
    {"PATH", nullptr, vyr_add_path, nullptr},
    {"PURGE", nullptr, nullptr, hiopt_purge},
    {"QELINFG", nullptr, nullptr, haignbg},
    {"REVERSE", nullptr, nullptr, vu_parse_xt},
    {"RTRACE", nullptr, nullptr, vartrce},
    {"RTRACELOC", nullptr, nullptr, vartrcl},
    {"RV", nullptr, nullptr, vu_parse_xt},
    {"SELECTIONTIMEOUT", nullptr, nullptr, vu_parse_xt},
    {"SEQENGINE", nullptr, nullptr, vc_seqengine},
    {"SET", vyr_set_parse, hyr_store_set, nullptr},
    {"SORTNAME", nullptr, vzsrname, nullptr},
    {"SORTPGM", nullptr, vzsrpgm, nullptr},
    {"SSLCALISTLOC", nullptr, nullptr, hx_sslcalistloc},
    {"SSLCERTLOC", nullptr, nullptr, hx_sslcertloc},
    {"SSLCRLLOC", nullptr, nullptr, hx_sslcrlloc},
    {"SSLPVTKEYLOC", nullptr, nullptr, hx_sslpvtkeyloc},
    {"SSLPVTKEYPASS", nullptr, nullptr, hx_sslpvtkeypass},
    {"SYNCHRONOUS", nullptr, nullptr, vu_parse_xt},
    {"TITLE", nullptr, nullptr, vu_parse_xt},
    {"WORKPERMS", nullptr, hxopt_workperms, nullptr},
    {"WXDEBUG", vyr_many_args, nullptr, hxopt_wxdebug},
    {"XNLLANGUAGE", nullptr, nullptr, vu_parse_xt},
    {"XRM", nullptr, nullptr, vu_parse_xt},
    {"XTSESSIONID", nullptr, nullptr, vu_parse_xt},
};

// WYR_NSUPVCB must match the row count for the same reason as in the host rows. A row with three
// nulls, such as AUTHPD or SAMPLOC, still has an effect: it clears the parse, validate and notify
// routines that the slot held. Removing such a row would leave those routines in place.
const NAMED supv_rows[WYR_NSUPVCB] = {
    {"ABORT", vyr_many_args, nullptr, vtopt_abort},
    {"ALTLOG", nullptr, hyr_expand, nullptr},
    {"ALTPRINT", nullptr, hyr_expand, nullptr},
    {"AUTHPD", nullptr, nullptr, nullptr},
    {"AUTHPROVIDERDOMAIN", nullptr, authprov_v, nullptr},
    {"AUTOEXEC", nullptr, hyr_expand, nullptr},
    {"BUNDLE", nullptr, vyr_add_path, nullptr},
    {"CDE", nullptr, nullptr, vacdeo},
    {"CODEGEN", nullptr, nullptr, vgopt_codegen},
    {"ENCODING", nullptr, wyrencodingvalidate, nullptr},
    {"JREOPTIONS", nullptr, vyr_add_path, nullptr},
    {"LOADMEMSIZE", nullptr, vio_loadmemsize, nullptr},
    {"LOCALE", nullptr, wyrlocalevalidate, wyrlocalenotify},
    {"LOG", nullptr, hyr_expand, vyr_log},
    {"MEMSIZE", nullptr, vmo_size, nullptr},
    {"MINSTACK", nullptr, nullptr, vtopt_minstack},
    {"NLSCOMPATMODE", nullptr, nullptr, wyrnlscomnotify},
    {"PRINT", nullptr, hyr_expand, vyr_print},
    {"QELAUTOS", nullptr, nullptr, nullptr},
    {"QELHELP", nullptr, nullptr, nullptr},
    {"QELTRACE", nullptr, nullptr, vatrcls},
    {"QELTRACELOC", vatrloc, nullptr, nullptr},
    {"QELTRACETEXT", nullptr, nullptr, vatrtxt},
    {"REALMEMSIZE", nullptr, vmo_realmemsize, nullptr},
    {"RECFM", nullptr, nullptr, vx_recfm},
    {"SAMPLOC", nullptr, nullptr, nullptr},
    {"SETBUFFERPOOLS", vc_setbufferpools, nullptr, nullptr},
    {"STIMEFMT", nullptr, nullptr, vtsfmt},
    {"STSUFFIX", nullptr, nullptr, vatrsuf},
    {"SYSIN", nullptr, hyr_sysin, nullptr},
    {"WCDEBUG", vyr_many_args, vyr_add_path, vc_wcdebug},
    {"WGDEBUG", vyr_many_args, nullptr, hgopt_wgdebug},
    {"WIDEBUG", vyr_many_args, nullptr, hiopt_widebug},
    {"WMDEBUG", vyr_many_args, vyr_add_path, vmo_wmdebug},
    {"WTDEBUG", vyr_many_args, nullptr, htopt_wtdebug},
};
#undef F

// Static storage for the resolved rows. The caller gets a pointer into it and must not free it;
// the next call fills the same rows again.
WYR_CBROW host_table[WYR_NHOSTCB];

}  // namespace

// Resolves the host rows into record indexes and returns all WYR_NHOSTCB of them.
// register_host_table copies the routines into slots it allocates itself, and does so before it
// calls vyrinit.
extern "C" const WYR_CBROW *hyr_box_cb_routines(void) {
  // A name that box_opt_table lacks still takes its place in the result, with (word)-1 as its
  // index, so the reader must check each index before using it. A name found in the third record
  // gets index 2.
  for (int i = 0; i < WYR_NHOSTCB; i++)
    host_table[i] = {host_index(host_rows[i].name), host_rows[i].parse, host_rows[i].validate,
                     host_rows[i].notify, nullptr};
  return host_table;
}

// Writes into supervisor slots that must already exist, since it allocates none.
// register_host_table therefore calls it after vyrinit; with supvslots still null, every row would
// be skipped without a message.
void hyr_install_supv_routines(YRGCB *g) {
  for (const NAMED &r : supv_rows) {
    word ix = supv_index(r.name);
    // The order matters: the range test and the null test of the array must both pass before
    // supvslots[ix] is read. A skipped row is not reported and does not stop the rows after it.
    if (ix >= (word)WYR_NSUPV || !g->supvslots || !g->supvslots[ix]) continue;
    WYR_CBSLOT *s = g->supvslots[ix];
    // Null routines are copied as well, so the row replaces all three earlier routines instead of
    // merging with them. LOG, for example, ends with no parse routine, hyr_expand to validate and
    // vyr_log to notify.
    s->parse = r.parse;
    s->validate = r.validate;
    s->notify = r.notify;
  }
}
