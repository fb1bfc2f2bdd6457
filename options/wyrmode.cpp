// wyrmode: decides the run mode from the pass list (newest first) and, unless
// the caller only asks (mode -1 on entry), neutralises the options of the
// modes that lost, so that the main image sees one consistent mode.
#include "vyrint.h"
#include "vyrtok.h"

namespace {

// Matches the whole name, ignoring the node's case; w itself must be given in upper case, since
// only the node's characters are folded.
bool is(const WYR_PNODE *n, const char *w) {
  int32_t l = (int32_t)strlen(w);
  if ((int32_t)n->namelen != l) return false;
  for (int32_t i = 0; i < l; i++)
    if (vyr_upper(n->name[i]) != w[i]) return false;
  return true;
}

// Works in two steps: nodes of losing options are renamed in place, then a NO node for each losing
// head is put in front. On W_ENOMEM the changes made so far stay in the list.
wrcode turn_off(WYR_PNODE **list, const char *kept) {
  auto inert = [](WYR_PNODE *n) -> bool {
    // The new name needs 7 bytes with its NUL. "DMS" and "SYSIN" are too short and get a new
    // buffer, while "INITCMD" is overwritten where it stands. Allocating before freeing leaves the
    // node whole on failure.
    if (n->namelen < 6) {
      void *reb = n->reb ? n->reb : vyr_reb(nullptr);
      char *nn = (char *)vyr_alloc(reb, 7);
      if (!nn) return false;
      vyr_free(reb, n->name, n->namelen + 1);
      n->name = nn;
      n->reb = reb;
    }
    memcpy(n->name, "DQUOTE", 6);
    n->name[6] = 0;
    n->namelen = 6;
    n->vlen = 0;
    return true;
  };
  static const char *const losers[3] = {"INITCMD", "SYSIN", "DMS"};
  static const char *const heads[4] = {"EXPLORER", "DMSEXP", "DMR", "OBJECTSERVER"};
  for (WYR_PNODE *n = *list; n; n = n->next)
    for (const char *w : losers)
      if (is(n, w) && !(kept && strcmp(kept, w) == 0) && !inert(n)) return W_ENOMEM;
  // Only the newest node is renamed for these four; older ones stay, and the NO nodes added below
  // come before them.
  if (WYR_PNODE *h = *list)
    for (const char *w : heads)
      if (is(h, w) && !(kept && strcmp(kept, w) == 0) && !inert(h)) return W_ENOMEM;
  void *reb = vyr_reb(nullptr);
  // Each node is pushed on the front, so with "DMR" kept the list starts NOEXPLORER's successors
  // first: NOOBJECTSERVER, NODMSEXP, NOEXPLORER, then the old nodes.
  for (const char *w : heads) {
    if (kept && strcmp(kept, w) == 0) continue;
    WYR_PNODE *n = (WYR_PNODE *)vyr_alloc(reb, sizeof(WYR_PNODE));
    int32_t l = (int32_t)strlen(w) + 2;
    char *nm = n ? (char *)vyr_alloc(reb, (uint32_t)l + 1) : nullptr;
    if (!nm) {
      if (n) vyr_free(reb, n, sizeof *n);
      return W_ENOMEM;
    }
    // The zeroed index matters: from_pass_list accepts a NO node with index 0 for the option it
    // names.
    memset(n, 0, sizeof *n);
    nm[0] = 'N', nm[1] = 'O';
    // For "DMR" l is 5, so 4 bytes are copied: the name and its NUL.
    memcpy(nm + 2, w, (size_t)l - 1);
    n->name = nm;
    n->namelen = (word)l;
    n->reb = reb;
    n->source = WYR_SRUNMODE;
    n->next = *list;
    *list = n;
  }
  return 0;
}

}  // namespace

extern "C" wrcode wyrmode(WYR_PNODE **list, int32_t *mode, WYR_PNODE **node) {
  const bool examine = *mode == -1;
  *mode = WYR_MLINE;
  if (node) *node = nullptr;
  bool seen_os = false, seen_dmr = false, seen_sysin = false;
  bool os_on = false, dmr_on = false, sysin_given = false;
  WYR_PNODE *os = nullptr, *dmr = nullptr, *sysin = nullptr, *cand = nullptr, *nodms = nullptr;
  int candkind = 0;
  int dms = -1, dmsexp = -1, explorer = -1;  // -1 not given, 0 off, 1 on
  for (WYR_PNODE *n = list ? *list : nullptr; n; n = n->next) {
    if (!seen_os && is(n, "OBJECTSERVER")) {
      seen_os = os_on = true, os = n;
      // OBJECTSERVER outranks whatever older nodes could say, so the scan can stop. A newer
      // NOOBJECTSERVER has already set seen_os and hides it.
      break;
    }
    if (!seen_os && is(n, "NOOBJECTSERVER")) seen_os = true;
    if (!seen_dmr && (is(n, "DMR") || is(n, "NODMR"))) seen_dmr = true, dmr_on = is(n, "DMR"), dmr = n;
    if (!seen_sysin && (is(n, "SYSIN") || is(n, "NOSYSIN"))) {
      // NOSYSIN also selects WYR_MBATCH, but leaves sysin null, and so *node too.
      seen_sysin = sysin_given = true;
      if (is(n, "SYSIN")) sysin = n;
    }
    struct { const char *w; int kind; } const wins[] = {
        {"INITCMD", 1}, {"DMS", 2}, {"DMSEXP", 3}, {"EXPLORER", 4}, {"NOEXPLORER", 4}, {"NODMS", 5}};
    // Only the newest of these six names becomes the candidate.
    for (auto &w : wins)
      if (!candkind && is(n, w.w)) candkind = w.kind, cand = n;
    if (dms < 0 && (is(n, "DMS") || is(n, "NODMS"))) dms = is(n, "DMS"), nodms = is(n, "NODMS") ? n : nodms;
    if (dmsexp < 0 && (is(n, "DMSEXP") || is(n, "NODMSEXP"))) dmsexp = is(n, "DMSEXP");
    if (explorer < 0 && (is(n, "EXPLORER") || is(n, "NOEXPLORER"))) explorer = is(n, "EXPLORER");
  }
  const char *kept = nullptr;
  WYR_PNODE *decider = nullptr;
  bool any = true;
  if (os_on) *mode = WYR_MOBJSRV, kept = "OBJECTSERVER", decider = os;
  else if (dmr_on) *mode = WYR_MDMR, kept = "DMR", decider = dmr;
  else if (sysin_given) *mode = WYR_MBATCH, kept = "SYSIN", decider = sysin;
  else if (candkind >= 1 && candkind <= 3) {
    *mode = WYR_MWINDOW, decider = cand;
    kept = candkind == 1 ? "INITCMD" : candkind == 2 ? "DMS" : "DMSEXP";
  } else if (candkind == 4) {
    *mode = WYR_MWINDOW, decider = cand;
    // NOEXPLORER still gives a window when the newest DMS or DMSEXP setting is on; otherwise the
    // mode is WYR_MLINE and the node, if there is one, is NODMS.
    if (explorer == 1) kept = "EXPLORER";
    else if (dms == 1 || dmsexp == 1) kept = "NOEXPLORER";
    else *mode = WYR_MLINE, decider = nodms, kept = nullptr;
  } else if (candkind == 5) {
    *mode = WYR_MLINE, decider = cand;
  } else {
    any = false;
  }
  if (node) *node = decider;
  // A null kept turns off every listed mode. The decider stays valid, because nodes are renamed or
  // added but not freed.
  if (!examine && any && list) turn_off(list, kept);
  return 0;
}
