// The three option tables, their number maps and the supervisor's callback
// rows: the whole option vocabulary of the system as reviewed data.
//
// Each table is sorted by name in unsigned byte order (the lookup is a binary
// search); the static_asserts at the end check the order, the counts, the
// uniqueness of the option IDs and every alias target at compile time.
//
// The host and supervisor tables are the system's own and complete. Of the
// core table (the main image's options, which the executable only stores and
// hands on through the pass list) 39 rows are the system's own; the others
// were chosen row by row from the option's name, the way a user of the main
// image would expect them:
//   - switches (CAPS, MPRINT, SOURCE, ...) are booleans, ON where the
//     feature is normally wanted (DATE, NUMBER, NOTES-like listing aids), OFF
//     for diagnostics and tracing;
//   - counts, sizes and ports are integers with a range: 32-bit for buffer
//     counts, line and page measures and ports (0 to 65535); 64-bit for
//     observation counts and memory sizes (OBS defaults to the largest value,
//     FIRSTOBS to 1);
//   - keyword-valued options get a value list, upper-cased (BINARY, COMPRESS,
//     ORIENTATION, ...); free text gets a maximum length and quote stripping;
//     the ...LOC options are locations of up to 1024 bytes;
//   - short or variant spellings of another option are aliases of it (53 in
//     all: CGOPT, CWAIT, DEV, FRMCHAR, IS, LS, PS, SRC, TLS, TPS, ...);
//   - the nine RESERVED options answer every run-time set or query with the
//     note 0x601F, the two V6 options of the older release are refused at run
//     time, and the internal bookkeeping options (MAGIC, VERSIONLONG, XO_...)
//     are not listed.
// Core option numbers: the 39 given rows keep theirs; the others take the
// free numbers in name order, which leaves 349 to 362 unused.
#include "options.h"

namespace {

// 2^63 - 1, the largest signed 64-bit value. As a row's maximum it means that only the integer
// type limits the setting, as for MEMSIZE or SORTSIZE.
constexpr wyr_i64 WYR_I64MAX = 9223372036854775807LL;
constexpr int ON = 1, OFF = 0;

// strlen is no constant expression in standard C++, so the tables count their texts with this loop
// while compiling. The result leaves out the NUL: LS gives 2. The pointer must not be null, which
// is why txt tests deftext before it calls this.
constexpr word slen(const char *s) {
  word n = 0;
  while (s[n]) n++;
  return n;
}
constexpr bool same(const char *a, const char *b) {
  word i = 0;
  // The loop ends at the first difference or at the end of a. It cannot run past the end of b,
  // because b's NUL differs from any character of a that is still to be matched.
  for (; a[i] && a[i] == b[i]; i++) {}
  // Equal here only if both texts ended together. For SRC and SRC2 the loop stops at position 3,
  // where NUL meets '2', so a mere prefix does not count as a match.
  return a[i] == b[i];
}
// Unsigned byte order of two names.
constexpr int order(const char *a, const char *b) {
  word i = 0;
  for (; a[i] && a[i] == b[i]; i++) {}
  // The casts keep bytes above 127 from comparing as negative where char is signed. A name sorts
  // before a longer one that it begins: SRC against SRC2 gives 0 - 50 = -50. In ASCII, digits come
  // before letters and '_' after the capitals, which puts S2 before SAMPLOC and _LAST_ at the end
  // of the core table.
  return (int)(unsigned char)a[i] - (int)(unsigned char)b[i];
}

// The length is worked out at compile time and kept beside the text, so IP gives 2, 0 and the
// pointer. The text has to be a string literal or something else that lives as long as the
// program, since only its address is stored.
constexpr WYR_VALUE val(const char *t) { return WYR_VALUE{slen(t), 0, t}; }

// A row as written below: the record plus, for an alias, its target's name.
struct ROW {
  // Holds what a single row can know by itself. Alias positions, message numbers and groups depend
  // on the whole table and are added by build.
  WYR_OPTION r;
  // Null in each row not written with als. Naming the target instead of numbering it means that
  // inserting a row, which shifts the positions after it, leaves the alias rows as they are. The
  // name is dropped when build copies r into the final table.
  const char *target;
};

// The other row helpers start from here, lst by way of txt, and then add the members of their
// kind. flags is one 24-bit number that is split into three bytes: 0xE26084 becomes flag1 0xE2,
// flag2 0x60 and flag3 0x84.
constexpr ROW row(const char *name, word id, uint8_t type, word flags) {
  // The empty braces matter: each helper sets only the members of its own kind, and a member that
  // no helper sets must read as zero or null in the finished table.
  ROW x{};
  x.r.name = name;
  x.r.namelen = slen(name);
  x.r.type = type;
  x.r.flag1 = (uint8_t)(flags >> 16);
  x.r.flag2 = (uint8_t)(flags >> 8);
  x.r.flag3 = (uint8_t)flags;
  x.r.id = id;
  x.target = nullptr;
  return x;
}
// Text option: maximum length and default text.
constexpr ROW txt(const char *name, word id, uint8_t type, word flags, int32_t maxlen,
                  const char *deftext = nullptr) {
  ROW x = row(name, id, type, flags);
  // Nothing here compares the default text with this limit, so a row has to keep the two in step.
  // LOCALE, for instance, allows 32 bytes and its default takes 20 of them.
  x.r.maxlen = maxlen;
  x.r.deftext = deftext;
  // For a text option def is the length of the default text without its NUL: LATIN1 gives 6. It is
  // 0 when there is no default, and the null test also keeps slen from reading through a null
  // pointer.
  x.r.def = deftext ? slen(deftext) : 0;
  return x;
}
// Text option with a value list.
template <size_t N>
constexpr ROW lst(const char *name, word id, uint8_t type, word flags, int32_t maxlen,
                  const char *deftext, const WYR_VALUE (&values)[N]) {
  // txt deals with the limit and the default, and a null default is allowed here too: MVSDATALIB
  // has a one-word list and no default. Whether the default is a word of the list is not checked,
  // so a renamed word must be changed in the row as well.
  ROW x = txt(name, id, type, flags, maxlen, deftext);
  // N comes from the type of the array, so a word added to a list is counted without touching the
  // row.
  x.r.nvalues = N;
  // Only the address is kept, so the array has to outlive the table. The lists below are
  // namespace-scope constants, whose addresses may also be used in constant expressions; a local
  // array would offer neither.
  x.r.values = values;
  return x;
}
constexpr ROW bol(const char *name, word id, uint8_t type, word flags, int def) {
  ROW x = row(name, id, type, flags);
  // def is shared by the kinds: a switch puts 0 or 1 in it, an integer option its default number,
  // a text option the length of its default. Code that reads def has to look at the type first.
  x.r.def = def;
  return x;
}
// Integer option: minimum, maximum, default.
constexpr ROW num(const char *name, word id, uint8_t type, word flags, wyr_i64 min, wyr_i64 max,
                  wyr_i64 def) {
  // The limits arrive as 64-bit values even for 32-bit options, so one helper serves both sizes.
  // LOADMEMSIZE needs the width: its maximum 4294967295, which is 2^32 - 1, does not fit a signed
  // 32-bit integer. Negative limits are possible too, as PRINTPS shows with its minimum of -200.
  ROW x = row(name, id, type, flags);
  x.r.min = min;
  x.r.max = max;
  x.r.def = def;
  return x;
}
// An alias row has no limits, list or default of its own; whoever reads it must go on to the
// target record. The helper does not set WYR_TALIAS either: the type written in the row has to
// carry that bit, as 0x12 does for LS, whose target LINESIZE has 0x42.
constexpr ROW als(const char *name, word id, uint8_t type, word flags, const char *target) {
  ROW x = row(name, id, type, flags);
  x.target = target;
  return x;
}

// A function cannot return a bare array, so the array is wrapped in a struct that build can return
// by value and that can be a compile-time constant.
template <size_t N> struct TABLE { WYR_OPTION r[N]; };
// Indexed by option number. An entry of 0 means that no option has that number; a real entry
// differs from 0 even for row 0, because it carries the code of its table.
template <size_t N> struct MAP { word e[N]; };

// A quiet record takes neither message numbers nor a group. An alias is quiet because its target
// describes the option; for the remaining records the WYR_F1INERT bit in flag1 decides.
constexpr bool is_quiet(const WYR_OPTION &r) {
  return (r.type & WYR_TALIAS) || (r.flag1 & WYR_F1INERT);
}

// Resolves alias targets to index forms of the same table, and numbers the
// messages: each record that is neither an alias nor inert gets the two
// consecutive numbers base + 2k and base + 2k + 1.
template <size_t N>
constexpr TABLE<N> build(const ROW (&rows)[N], word msgbase) {
  TABLE<N> t{};
  // The counter moves on only for records that take numbers. With base 2000, a first option gets
  // 2000 and 2001, an alias after it gets none, and the next option gets 2002 and 2003. Inserting
  // a row that is not quiet therefore shifts the message numbers of the records after it.
  word msg = msgbase;
  for (size_t i = 0; i < N; i++) {
    // alias, msg and groups come over from the row still unset, so in a record that the steps
    // below pass over they stay 0.
    t.r[i] = rows[i].r;
    if (rows[i].target) {
      // The target may stand before or after its alias, so the whole table is searched. The result
      // is the bare row position without a table code: AUTHPD, in row 3 of the supervisor table,
      // names AUTHPROVIDERDOMAIN in row 4 and gets 4.
      for (size_t j = 0; j < N; j++)
        if (same(rows[j].r.name, rows[i].target)) t.r[i].alias = (word)j;
    } else if (!is_quiet(t.r[i])) {
      // The counter grows by 2, so with the even bases used below the first number of a pair is
      // even and the second is the odd one after it.
      t.r[i].msg[0] = msg;
      t.r[i].msg[1] = msg + 1;
      msg += 2;
    }
    if (!is_quiet(t.r[i])) t.r[i].groups = 1;
  }
  return t;
}

// Option number -> index form. A record whose ID names another table (the
// four supervisor records that carry core IDs) is entered under the extra
// numbers given for it.
struct EXTRA { const char *name; word number; };
// M cannot be deduced from the arguments, so it comes first and the caller names it; N and K
// follow from the two arrays. An option's number is part of its ID, while its position changes
// when rows are inserted before it, and this map leads from the number to the current position.
template <size_t M, size_t N, size_t K>
constexpr MAP<M> number_map(const TABLE<N> &t, word code, const EXTRA (&extra)[K]) {
  MAP<M> m{};
  // The bits of the ID under WYR_TABMASK name the table, those under WYR_NUMMASK are the number.
  // CDE has ID 0x3005 and stands in row 7, so entry 5 of the supervisor map becomes the supervisor
  // code with 7 in its low bits. A number of M or more would write outside the array, which a
  // constant expression refuses to compile.
  for (size_t i = 0; i < N; i++)
    if ((t.r[i].id & WYR_TABMASK) == code) m.e[t.r[i].id & WYR_NUMMASK] = code | (word)i;
  // This pass goes by name because the loop above left these records out, their IDs carrying the
  // code of another table. MAPS has ID 0x10A0 and is entered under 0x19. An extra number that an
  // ordinary record already uses would overwrite that record's entry, and the map_used check
  // further down would then fail.
  for (size_t k = 0; k < K; k++)
    for (size_t i = 0; i < N; i++)
      if (same(t.r[i].name, extra[k].name)) m.e[extra[k].number] = code | (word)i;
  return m;
}

template <size_t N> constexpr bool sorted(const TABLE<N> &t) {
  // Comparing neighbours is enough, since the order is transitive. The >= also turns down two
  // equal names, so a sorted table has no duplicates and a search by name can match one record at
  // most.
  for (size_t i = 1; i < N; i++)
    if (order(t.r[i - 1].name, t.r[i].name) >= 0) return false;
  return true;
}
// Looks at one table at a time, because an ID may stand in two tables: 0x10A0 is MAPS both in the
// supervisor table and in the core table. The work grows with the square of the row count; the 349
// core rows take 349 * 348 / 2 = 60726 comparisons, all made by the compiler.
template <size_t N> constexpr bool ids_unique(const TABLE<N> &t) {
  for (size_t i = 0; i < N; i++)
    for (size_t j = i + 1; j < N; j++)
      if (t.r[i].id == t.r[j].id) return false;
  return true;
}
// Every alias names a record of its own table that is no alias, and repeats
// its kind.
template <size_t N> constexpr bool aliases_sound(const TABLE<N> &t) {
  for (size_t i = 0; i < N; i++) {
    // A record without the alias bit is passed over even if it was written with als. The alias
    // counts checked further down are what reveals a forgotten bit.
    if (!(t.r[i].type & WYR_TALIAS)) continue;
    // The mask leaves the bare row position, whether or not the stored value also carries a table
    // code.
    word j = t.r[i].alias & WYR_NUMMASK;
    // The range test has to come first, so that t.r[j] is not read beyond the table. Refusing a
    // target that is itself an alias means that one step always leads to the real record: there
    // are no chains to follow and no circles to guard against.
    if (j >= N || j == i || (t.r[j].type & WYR_TALIAS)) return false;
    // Only the bits under WYR_KMASK must agree, so that a value given under the alias is read as
    // the same kind as under the target. Other type bits may differ: USEUPRINT has 0x14 and its
    // target UNIVERSALPRINT 0x84.
    if ((t.r[j].type & WYR_KMASK) != (t.r[i].type & WYR_KMASK)) return false;
  }
  return true;
}
template <size_t M> constexpr size_t map_used(const MAP<M> &m) {
  size_t n = 0;
  // Each comparison adds 1 or 0. If two records had the same number, the later one would overwrite
  // the earlier one in the map, and the total would fall below the number of rows.
  for (size_t i = 0; i < M; i++) n += m.e[i] != 0;
  return n;
}
template <size_t N> constexpr size_t count_aliases(const TABLE<N> &t) {
  size_t n = 0;
  for (size_t i = 0; i < N; i++) n += (t.r[i].type & WYR_TALIAS) != 0;
  return n;
}
// A plain scan is enough, as this runs only while compiling. For an unknown name the CB rows store
// the -1 as a word, and cb_rows_known turns it down, so a misspelt name stops the build.
template <size_t N> constexpr int find(const TABLE<N> &t, const char *name) {
  for (size_t i = 0; i < N; i++)
    if (same(t.r[i].name, name)) return (int)i;
  return -1;
}


// ---- Value lists ----
constexpr WYR_VALUE v_s_cde[] = {val("H"), val("I"), val("M"), val("S"), val("IP"), val("MP"), val("SP")};
// The words range from 1 to 7 characters, S370VBS being the longest, while the RECFM row allows
// 32000 bytes; a new word here needs no change to that limit.
constexpr WYR_VALUE v_s_recfm[] = {val("D"), val("F"), val("N"), val("P"), val("V"), val("S370V"), val("S370VB"), val("S370VBS")};
// Short and long spellings are separate entries, and nothing in the list ties M to MINUTES. A
// further spelling needs an entry of its own.
constexpr WYR_VALUE v_s_stimefmt[] = {val("M"), val("S"), val("H"), val("MINUTES"), val("SECONDS"), val("HOURS"), val("N"), val("Z"), val("NORMAL"), val("E"), val("ENABLE"), val("D"), val("DISABLE")};
// The default does not follow from the order of a list: the DBCSLANG row names NONE, which is the
// sixth word here.
constexpr WYR_VALUE v_h_dbcslang[] = {val("CHINESE"), val("JAPANESE"), val("KOREAN"), val("TAIWANESE"), val("UNKNOWN"), val("NONE"), val("KATAKANA"), val("KANA942"), val("HANGUL"), val("HANZI")};
constexpr WYR_VALUE v_h_filelocks[] = {val("CONTINUE"), val("FAIL"), val("NONE")};
// DEFAULT is an ordinary word of the list, and the FSDBTYPE row names it as its default text;
// removing it here would leave the row with a default outside its own list.
constexpr WYR_VALUE v_h_fsdbtype[] = {val("SJIS"), val("HP15"), val("PCIBM"), val("PCMS"), val("DEC"), val("DG"), val("EUC"), val("JIS7"), val("DEFAULT")};
// The HELPBROWSER row allows 6 bytes, exactly the length of REMOTE. A longer word added here needs
// a larger maximum in the row as well.
constexpr WYR_VALUE v_h_helpbrowser[] = {val("QEL"), val("REMOTE")};
constexpr WYR_VALUE v_h_rtrace[] = {val("ALL"), val("NONE")};
// The one engine a data library may name for itself (the library bag keyword
// of the same name takes the same word).
constexpr WYR_VALUE v_h_mvsdatalib[] = {val("DIRECTIFS")};
constexpr WYR_VALUE v_h_tapeclose[] = {val("REREAD"), val("LEAVE"), val("REWIND"), val("DISP"), val("FREE")};
// NOASYNCIO is a word in its own right and not an option name with NO in front, so both states
// have to be listed.
constexpr WYR_VALUE v_h_wxdebug[] = {val("ASYNCIO"), val("NOASYNCIO")};
// BIDIRECTIONALLANG reaches this list through the BIDI record, since an alias row has no list.
// LOCALE, the default, fills the 6 bytes the row allows.
constexpr WYR_VALUE v_c_bidi[] = {val("YES"), val("NO"), val("LOCALE")};
constexpr WYR_VALUE v_c_binding[] = {val("DEFAULT"), val("LONGEDGE"), val("SHORTEDGE")};
// BINARY fills the 6 bytes that the COMPRESS row allows.
constexpr WYR_VALUE v_c_compress[] = {val("NO"), val("YES"), val("CHAR"), val("BINARY")};
// COREKEYWORDS is both the default and the longest word; its 12 characters are the maximum in the
// row.
constexpr WYR_VALUE v_c_datastmtchk[] = {val("NONE"), val("COREKEYWORDS"), val("ALLKEYWORDS")};
constexpr WYR_VALUE v_c_datestyle[] = {val("MDY"), val("DMY"), val("YMD"), val("LOCALE")};
// WARN and WARNING are separate entries, as are NOWARN and NOWARNING. The last one fills the 9
// bytes that the row allows.
constexpr WYR_VALUE v_c_dkricond[] = {val("ERROR"), val("WARN"), val("WARNING"), val("NOWARN"), val("NOWARNING")};
// The same words as for DKRICOND, held in a second array: each row points at its own list, so a
// word that both options should accept has to be added twice.
constexpr WYR_VALUE v_c_dkrocond[] = {val("ERROR"), val("WARN"), val("WARNING"), val("NOWARN"), val("NOWARNING")};
// NOINDEX sets the row's maximum of 7 bytes.
constexpr WYR_VALUE v_c_dldmgaction[] = {val("FAIL"), val("ABORT"), val("REPAIR"), val("NOINDEX"), val("PROMPT")};
constexpr WYR_VALUE v_c_emailauthprotocol[] = {val("NONE"), val("LOGIN")};
constexpr WYR_VALUE v_c_errorcheck[] = {val("NORMAL"), val("STRICT")};
// NOAUTOCALL, with 10 characters, sets the maximum in the MCOMPILENOTE row.
constexpr WYR_VALUE v_c_mcompilenote[] = {val("NONE"), val("NOAUTOCALL"), val("ALL")};
constexpr WYR_VALUE v_c_mergenoby[] = {val("NOWARN"), val("WARN"), val("ERROR")};
// TRIPLEDES, with 9 characters, sets the maximum in the row. The alias METAENCRYPTALG uses this
// list through its target.
constexpr WYR_VALUE v_c_metaencryptalgorithm[] = {val("NONE"), val("RC2"), val("RC4"), val("DES"), val("TRIPLEDES"), val("AES")};
// The row allows 11 bytes, the length of its default CREDENTIALS; EVERYTHING needs 10.
constexpr WYR_VALUE v_c_metaencryptlevel[] = {val("CREDENTIALS"), val("EVERYTHING")};
constexpr WYR_VALUE v_c_msglevel[] = {val("N"), val("I")};
// The row's maximum of 16 is the length of REVERSELANDSCAPE, 7 + 9 characters.
constexpr WYR_VALUE v_c_orientation[] = {val("PORTRAIT"), val("LANDSCAPE"), val("REVERSEPORTRAIT"), val("REVERSELANDSCAPE")};
constexpr WYR_VALUE v_c_reuse[] = {val("NO"), val("YES")};
constexpr WYR_VALUE v_c_sortdup[] = {val("PHYSICAL"), val("LOGICAL")};
constexpr WYR_VALUE v_c_spdewheval[] = {val("COST"), val("NONE")};
// WARNING sets the row's maximum of 7, and the default NOTE is the second word.
constexpr WYR_VALUE v_c_v6createupdate[] = {val("ERROR"), val("NOTE"), val("WARNING"), val("IGNORE")};
constexpr WYR_VALUE v_c_validfmtname[] = {val("LONG"), val("FAIL"), val("WARN")};
// UPCASE sets the row's maximum of 6, and the default V7 is the last word.
constexpr WYR_VALUE v_c_validvarname[] = {val("ANY"), val("UPCASE"), val("V6"), val("V7")};

// ---- Supervisor table (52) ----
constexpr ROW supv_rows[] = {
  txt("ABORT", 0x3000, 0x01, 0x620084, 256),
  txt("ALTLOG", 0x3001, 0x01, 0xE13002, 32000),
  txt("ALTPRINT", 0x3002, 0x01, 0xE13002, 1024),
  als("AUTHPD", 0x3047, 0x91, 0x600000, "AUTHPROVIDERDOMAIN"),
  txt("AUTHPROVIDERDOMAIN", 0x3045, 0x81, 0xE02885, 1024),
  txt("AUTOEXEC", 0x3003, 0x01, 0xE13002, 1024),
  txt("BUNDLE", 0x3004, 0x01, 0x620184, 32000),
  lst("CDE", 0x3005, 0x21, 0x624184, 2, "H", v_s_cde),
  bol("CODEGEN", 0x3007, 0x04, 0x624184, ON),
  bol("DBCS", 0x3009, 0x84, 0xE00004, OFF),
  txt("DOCLOC", 0x300B, 0x81, 0xE0A004, 32000),
  txt("ENCODING", 0x300D, 0x81, 0xE06004, 32, "LATIN1"),
  txt("FILEENCODING", 0x3046, 0x81, 0x606140, 32),
  bol("FULLSTIMER", 0x300E, 0x04, 0xE20084, OFF),
  txt("HELPLOC", 0x300F, 0x81, 0xE0A004, 32000),
  txt("JREOPTIONS", 0x3014, 0x81, 0xE0284D, 32000),
  txt("LOAD", 0x3015, 0x01, 0x620284, 32000),
  num("LOADMEMSIZE", 0x3016, 0xC8, 0xE00004, 0, 4294967295LL, 0),
  txt("LOCALE", 0x3017, 0x01, 0xE26094, 32, "ENGLISH_UNITEDSTATES"),
  txt("LOG", 0x3018, 0x01, 0xE13002, 1024),
  txt("MAPS", 0x10A0, 0x01, 0x621284, 8096),
  num("MEMSIZE", 0x301A, 0xC8, 0xE00004, 0, WYR_I64MAX, 0),
  num("MINSTACK", 0x301B, 0x42, 0x620184, 16384, 2147483647, 65536),
  txt("MSG", 0x301C, 0x81, 0xE00004, 32000),
  bol("MSGCASE", 0x301D, 0x84, 0xE00004, OFF),
  bol("MSGOPEN", 0x301E, 0x04, 0x620284, ON),
  bol("NLSCOMPATMODE", 0x301F, 0x84, 0xE00004, OFF),
  bol("OPLIST", 0x3020, 0x84, 0xE00004, OFF),
  txt("PRINT", 0x3021, 0x01, 0xE13002, 1024),
  txt("QELAUTOS", 0x1101, 0x01, 0x621284, 8096),
  txt("QELHELP", 0x1104, 0x01, 0x620284, 8096),
  txt("QELHOST", 0x3028, 0x81, 0x200004, 0),
  txt("QELTRACE", 0x3029, 0x01, 0x622284, 32000),
  txt("QELTRACELOC", 0x302A, 0x01, 0x622284, 32000),
  txt("QELTRACETEXT", 0x302B, 0x01, 0x622284, 32000),
  num("REALMEMSIZE", 0x3022, 0xC8, 0xE00004, 0, WYR_I64MAX, 0),
  lst("RECFM", 0x3023, 0x21, 0x624284, 32000, "D", v_s_recfm),
  txt("SAMPLOC", 0x1100, 0x01, 0x622284, 8096),
  txt("SETBUFFERPOOLS", 0x302C, 0x81, 0x600004, 0),
  bol("SETJMP", 0x302D, 0x04, 0x620184, OFF),
  lst("STIMEFMT", 0x302E, 0x21, 0xE26084, 20, "M", v_s_stimefmt),
  bol("STIMER", 0x302F, 0x04, 0xE20004, ON),
  bol("STSUFFIX", 0x3030, 0x04, 0x620284, ON),
  txt("SYSIN", 0x3031, 0x01, 0xE13002, 1024),
  bol("VERBOSE", 0x303D, 0x84, 0xE00004, OFF),
  txt("WCDEBUG", 0x303E, 0x01, 0x62D284, 32000),
  txt("WGDEBUG", 0x303F, 0x01, 0x620284, 32000),
  txt("WIDEBUG", 0x3040, 0x01, 0x626284, 2048),
  txt("WMDEBUG", 0x3041, 0x01, 0x62D284, 32000),
  bol("WRTMEMBER", 0x3042, 0x04, 0x620284, OFF),
  txt("WTDEBUG", 0x3043, 0x01, 0x620284, 32000, "SYNC"),
  bol("XCMD", 0x3044, 0x84, 0xE00004, ON),
};

// ---- Host table (103) ----
constexpr ROW host_rows[] = {
  txt("APPEND", 0x2000, 0x01, 0x610204, 32000),
  bol("AWSMENUMERGE", 0x2001, 0x04, 0x620284, ON),
  txt("BACKGROUND", 0x2002, 0x81, 0x602004, 256),
  txt("BD", 0x2003, 0x81, 0x602004, 256),
  bol("BDM", 0x2004, 0x04, 0x620284, OFF),
  txt("BG", 0x2005, 0x81, 0x602004, 256),
  num("BLKSIZE", 0x2006, 0x42, 0xE20084, 0, 0, 256),
  txt("BORDERCOLOR", 0x2007, 0x81, 0x602004, 256),
  txt("BORDERWIDTH", 0x2008, 0x81, 0x602004, 256),
  txt("BUNDLEV", 0x2009, 0x01, 0x620184, 32000),
  txt("BW", 0x200A, 0x81, 0x602004, 256),
  txt("COMAUX1", 0x200D, 0x81, 0xE06004, 4),
  txt("COMAUX2", 0x200E, 0x81, 0xE06004, 4),
  txt("CONFIG", 0x200F, 0x81, 0xE01004, 1024),
  bol("COREDUMP", 0x2010, 0x04, 0x620184, OFF),
  bol("CRASH", 0x2011, 0x04, 0x620284, OFF),
  lst("DBCSLANG", 0x2012, 0xA1, 0xE06004, 32000, "NONE", v_h_dbcslang),
  txt("DBCSTYPE", 0x2013, 0x81, 0xE06004, 32000, "NONE"),
  txt("DISPLAY", 0x2014, 0x81, 0x602004, 256),
  txt("ECHO", 0x2015, 0x81, 0xE03004, 32000),
  txt("EDITCMD", 0x2016, 0x01, 0xE20084, 32000),
  txt("EMAILSYS", 0x2017, 0x01, 0xE20084, 32000),
  txt("FAILTYPE", 0x2018, 0x01, 0x620184, 32000),
  txt("FG", 0x2019, 0x81, 0x602004, 256),
  lst("FILELOCKS", 0x201A, 0x21, 0xE24084, 32000, "FAIL", v_h_filelocks),
  txt("FN", 0x201C, 0x81, 0x602004, 256),
  txt("FONT", 0x201D, 0x81, 0x602004, 256),
  txt("FOREGROUND", 0x201E, 0x81, 0x602004, 256),
  lst("FSDBTYPE", 0x201F, 0xA1, 0xE04004, 32000, "DEFAULT", v_h_fsdbtype),
  txt("FSDEVICE", 0x2020, 0x81, 0xE00004, 32000, "x11"),
  txt("FSIMM", 0x2021, 0x01, 0xE20084, 32000),
  txt("FSIMMOPT", 0x2022, 0x81, 0xE00004, 32000),
  txt("FSTRACE", 0x2023, 0x81, 0x600104, 80),
  txt("GEOMETRY", 0x2024, 0x81, 0x602004, 256),
  txt("HELPADDR", 0x206F, 0x01, 0xE220C4, 2048),
  lst("HELPBROWSER", 0x2070, 0x21, 0xE260C4, 6, "QEL", v_h_helpbrowser),
  txt("HELPHOST", 0x2071, 0x01, 0xE220C4, 2048),
  num("HELPPORT", 0x2072, 0x48, 0xE200C4, 0, 65535, 0),
  bol("HOSTPRINT", 0x2025, 0x04, 0x620284, OFF),
  bol("ICONIC", 0x2029, 0x84, 0x600004, OFF),
  txt("INGOPTS", 0x202A, 0x01, 0xE20084, 32000),
  txt("INSERT", 0x202B, 0x01, 0x620284, 32000),
  txt("INS_MAPS", 0x202C, 0x01, 0x610204, 8096),
  txt("INS_MSG", 0x202D, 0x01, 0x610204, 8096),
  txt("INS_QELAUTOS", 0x202F, 0x01, 0x610204, 8096),
  txt("INS_QELHELP", 0x2030, 0x01, 0x610204, 8096),
  txt("INS_SAMPLOC", 0x202E, 0x01, 0x610204, 8096),
  bol("LOCAL_CONFIG", 0x2031, 0x04, 0x610204, OFF),
  txt("LPTYPE", 0x2032, 0x01, 0xE26084, 1024),
  num("LRECL", 0x2033, 0x42, 0x620284, 0, 0, 256),
  num("MAXMEMQUERY", 0x2034, 0x42, 0xE20084, 0, 2147483647, 0),
  bol("MSGLOAD", 0x2035, 0x04, 0x620284, OFF),
  lst("MVSDATALIB", 0x2043, 0x21, 0xE20084, 32000, nullptr, v_h_mvsdatalib),
  txt("NAME", 0x2036, 0x81, 0x602004, 256),
  txt("PATH", 0x2037, 0x01, 0xE12004, 8096),
  num("PRINTBM", 0x2038, 0x42, 0x620284, 0, 5000, 0),
  txt("PRINTCMD", 0x2039, 0x01, 0xE22084, 1024),
  txt("PRINTGDEV", 0x203A, 0x01, 0x620284, 32000),
  bol("PRINTGDLG", 0x203B, 0x04, 0x620284, OFF),
  num("PRINTLM", 0x203C, 0x42, 0x620284, 0, 5000, 0),
  num("PRINTLS", 0x203D, 0x42, 0x620284, 0, 5000, 0),
  num("PRINTPS", 0x203E, 0x42, 0x620284, -200, 5000, 0),
  num("PRINTRM", 0x203F, 0x42, 0x620284, 0, 5000, 0),
  num("PRINTTM", 0x2040, 0x42, 0x620284, 0, 5000, 0),
  bol("PRINTUSEXDRIVER", 0x2041, 0x04, 0x620284, OFF),
  txt("PRODTOC", 0x206E, 0x81, 0xE02885, 32000),
  txt("PROPIPE", 0x2042, 0x01, 0x620284, 32000),
  txt("PURGE", 0x2044, 0x01, 0x620284, 32000),
  bol("QELINFG", 0x204C, 0x84, 0x600204, OFF),
  bol("REVERSE", 0x2047, 0x84, 0x600004, OFF),
  lst("RTRACE", 0x2048, 0xA1, 0xE04004, 5, "NONE", v_h_rtrace),
  txt("RTRACELOC", 0x2049, 0x01, 0xE2208C, 1024),
  bol("RUNTIMESTAT", 0x204A, 0x04, 0x620284, OFF),
  bol("RV", 0x204B, 0x84, 0x600004, OFF),
  txt("SELECTIONTIMEOUT", 0x204D, 0x81, 0x602004, 256),
  txt("SEQENGINE", 0x204E, 0x01, 0xE20084, 8, "TAPE"),
  txt("SET", 0x204F, 0x01, 0xE20084, 32000),
  txt("SORTANOM", 0x2051, 0x01, 0xE22084, 32000),
  num("SORTCUT", 0x2052, 0x42, 0xE20084, 0, 2147483647, 0),
  num("SORTCUTP", 0x2053, 0x42, 0xE20084, 0, 2147483647, 0),
  txt("SORTDEV", 0x2054, 0x01, 0xE2208C, 32000),
  txt("SORTNAME", 0x2055, 0x01, 0xE22084, 32000),
  txt("SORTPARM", 0x2056, 0x01, 0xE22084, 32000),
  txt("SORTPGM", 0x2057, 0x01, 0xE26084, 32000, "BEST"),
  txt("SSLCALISTLOC", 0x2058, 0x01, 0xE22084, 1024),
  txt("SSLCERTLOC", 0x2059, 0x01, 0xE22084, 1024),
  txt("SSLCRLLOC", 0x205A, 0x01, 0xE22084, 1024),
  txt("SSLPVTKEYLOC", 0x205B, 0x01, 0xE22084, 1024),
  txt("SSLPVTKEYPASS", 0x205C, 0x01, 0xE22404, 256),
  bol("STDIO", 0x205D, 0x84, 0xE00004, OFF),
  bol("SYNCHRONOUS", 0x205E, 0x84, 0x600004, OFF),
  txt("SYSPRINT", 0x205F, 0x01, 0xE2208C, 32000),
  lst("TAPECLOSE", 0x2060, 0x21, 0xE26084, 32, "REREAD", v_h_tapeclose),
  bol("TEXT82", 0x2064, 0x04, 0x620184, OFF),
  txt("TITLE", 0x2065, 0x81, 0x602004, 256),
  bol("UNBUFLOG", 0x2066, 0x84, 0x600104, OFF),
  txt("WORK", 0x2067, 0x01, 0x61000C, 1024),
  txt("WORKPERMS", 0x2068, 0x81, 0xE06004, 5, "UMASK"),
  lst("WXDEBUG", 0x2069, 0x21, 0x624284, 2048, "ASYNCIO", v_h_wxdebug),
  txt("XNLLANGUAGE", 0x206A, 0x81, 0x602004, 256),
  txt("XOB_TRACE", 0x206B, 0x01, 0x620284, 32000),
  txt("XRM", 0x206C, 0x81, 0x602004, 256),
  txt("XTSESSIONID", 0x206D, 0x81, 0x602004, 256),
};

// ---- Core table (349) ----
constexpr ROW core_rows[] = {
  txt("APPLETLOC", 0x1000, 0x01, 0xE2A084, 1024),
  txt("ARMAGENT", 0x1001, 0x01, 0xE22084, 256),
  txt("ARMLOC", 0x1002, 0x01, 0xE2A084, 1024),
  txt("ARMSUBSYS", 0x1003, 0x01, 0xE22084, 1024),
  bol("ASYNCHIO", 0x1004, 0x04, 0xE20084, OFF),
  txt("AUTOSAVELOC", 0x1005, 0x01, 0xE2A084, 1024),
  bol("AUTOSIGNON", 0x1006, 0x04, 0xE20084, OFF),
  bol("AUTOSP", 0x1007, 0x04, 0xE20084, OFF),
  bol("BATCH", 0x1008, 0x04, 0xE20084, OFF),
  bol("BATCHDRIVER", 0x1009, 0x04, 0xE10002, OFF),
  txt("BDMPARM", 0x100A, 0x01, 0xE22084, 1024),
  lst("BIDI", 0x1010, 0x21, 0x626180, 6, "LOCALE", v_c_bidi),
  als("BIDIRECTIONALLANG", 0x100B, 0x11, 0x620000, "BIDI"),
  lst("BINDING", 0x100C, 0x21, 0xE26084, 11, "DEFAULT", v_c_binding),
  bol("BOOTSTRAP", 0x1014, 0x84, 0x600100, OFF),
  txt("BOTTOMMARGIN", 0x100D, 0x01, 0xE22084, 32),
  num("BUFMAX", 0x100E, 0x42, 0xE20084, 0, 2147483647, 0),
  num("BUFNO", 0x100F, 0x42, 0xE20084, 0, 2147483647, 0),
  num("BUFOBS", 0x1011, 0x42, 0xE20084, 0, 2147483647, 0),
  num("BUFSIZE", 0x1012, 0x42, 0xE20084, 0, 2147483647, 0),
  bol("BYERR", 0x1013, 0x04, 0xE20084, ON),
  bol("BYLINE", 0x1015, 0x04, 0xE20084, ON),
  bol("BYSORTED", 0x1016, 0x04, 0xE20084, ON),
  bol("CAPS", 0x1017, 0x04, 0xE20084, OFF),
  bol("CARDIMAGE", 0x1018, 0x04, 0xE20084, OFF),
  num("CATCACHE", 0x1019, 0x42, 0xE20084, 0, 65535, 0),
  als("CBFN", 0x101A, 0x12, 0x620000, "CBUFNO"),
  num("CBUFNO", 0x101B, 0x42, 0xE20084, 0, 10000, 0),
  num("CBUFSIZE", 0x101C, 0x42, 0xE20084, 0, 2147483647, 0),
  bol("CENTER", 0x1024, 0x04, 0xE20084, ON),
  als("CENTRE", 0x1025, 0x14, 0x620000, "CENTER"),
  als("CGOPT", 0x101D, 0x12, 0x620000, "CGOPTIMIZE"),
  num("CGOPTIMIZE", 0x101E, 0x42, 0xE20084, 0, 3, 3),
  bol("CHARCODE", 0x101F, 0x04, 0xE20084, OFF),
  bol("CLEANUP", 0x1020, 0x04, 0xE20084, ON),
  bol("CMDMAC", 0x1021, 0x04, 0xE20084, OFF),
  txt("CMPLIB", 0x1022, 0x01, 0xE22084, 32000),
  txt("CMPOPT", 0x1023, 0x01, 0xE22084, 1024),
  bol("COLLATE", 0x1026, 0x04, 0xE20084, OFF),
  txt("COLORPGM", 0x1027, 0x01, 0xE22084, 1024),
  bol("COLORPRINTING", 0x1028, 0x04, 0xE20084, ON),
  num("COLUMNS", 0x1029, 0x42, 0xE20084, 0, 32767, 0),
  txt("COMAMID", 0x102A, 0x01, 0xE22084, 8, "TCP"),
  lst("COMPRESS", 0x102B, 0x21, 0xE26084, 6, "NO", v_c_compress),
  bol("CONNECTPERSIST", 0x102C, 0x04, 0xE20084, ON),
  txt("CONNECTREMOTE", 0x102D, 0x01, 0xE22084, 1024),
  bol("CONNECTSTATUS", 0x102E, 0x04, 0xE20084, ON),
  bol("CONNECTSWAIT", 0x102F, 0x04, 0xE20084, ON),
  bol("CONNECTWAIT", 0x1030, 0x04, 0xE20084, ON),
  txt("CONSOLELOG", 0x1031, 0x01, 0xE2A084, 1024),
  num("COPIES", 0x1032, 0x42, 0xE20084, 1, 32767, 1),
  als("CPERSIST", 0x1033, 0x14, 0x620000, "CONNECTPERSIST"),
  num("CPUCOUNT", 0x1034, 0x42, 0xE20084, 1, 1024, 1),
  bol("CPUID", 0x1035, 0x04, 0xE20084, ON),
  als("CREMOTE", 0x1036, 0x11, 0x620000, "CONNECTREMOTE"),
  als("CSTATUS", 0x1037, 0x14, 0x620000, "CONNECTSTATUS"),
  als("CSYSRPUTSYNC", 0x1038, 0x14, 0x620000, "SYSRPUTSYNC"),
  als("CWAIT", 0x1039, 0x14, 0x620000, "CONNECTWAIT"),
  lst("DATASTMTCHK", 0x103A, 0x21, 0xE26084, 12, "COREKEYWORDS", v_c_datastmtchk),
  bol("DATE", 0x103B, 0x04, 0xE20084, ON),
  lst("DATESTYLE", 0x103C, 0x21, 0xE26084, 6, "MDY", v_c_datestyle),
  bol("DBIDIRECTEXEC", 0x103D, 0x04, 0xE20084, OFF),
  txt("DBSLICEPARM", 0x103E, 0x01, 0xE22084, 1024),
  txt("DBSRVTP", 0x103F, 0x01, 0xE22084, 1024),
  txt("DEBUG", 0x1040, 0x01, 0xE22084, 1024),
  bol("DETAILS", 0x1041, 0x04, 0xE20084, OFF),
  als("DEV", 0x1042, 0x11, 0x620000, "DEVICE"),
  txt("DEVICE", 0x1043, 0x01, 0xE22084, 32),
  txt("DFLANG", 0x1044, 0x01, 0xE22084, 32, "ENGLISH"),
  lst("DKRICOND", 0x1045, 0x21, 0xE26084, 9, "ERROR", v_c_dkricond),
  lst("DKROCOND", 0x1046, 0x21, 0xE26084, 9, "ERROR", v_c_dkrocond),
  lst("DLDMGACTION", 0x1047, 0x21, 0xE26084, 7, "REPAIR", v_c_dldmgaction),
  bol("DMR", 0x104C, 0x04, 0xE10002, OFF),
  bol("DMS", 0x104D, 0x04, 0xE10002, OFF),
  bol("DMSBATCH", 0x104E, 0x04, 0x610200, OFF),
  bol("DMSEXP", 0x104F, 0x04, 0xE10002, ON),
  num("DMSLOGSIZE", 0x1048, 0x42, 0xE20084, 0, 2147483647, 99999),
  num("DMSOUTSIZE", 0x1049, 0x42, 0xE20084, 0, 2147483647, 99999),
  bol("DMSSYNCHK", 0x104A, 0x04, 0xE20084, OFF),
  txt("DOCINDEX", 0x1053, 0x81, 0x702000, 0),
  txt("DOCTOC", 0x1054, 0x81, 0x702000, 0),
  txt("DQLOCALE", 0x104B, 0x01, 0xE22084, 1024),
  txt("DQSETUPLOC", 0x1050, 0x01, 0xE2A084, 1024),
  bol("DQUOTE", 0x1057, 0x04, 0x720000, OFF),
  bol("DSNFERR", 0x1051, 0x04, 0xE20084, ON),
  txt("DSOPTIONS", 0x1052, 0x01, 0xE22084, 1024),
  bol("DTRESET", 0x1055, 0x04, 0xE20084, OFF),
  bol("DUPLEX", 0x1056, 0x04, 0xE20084, OFF),
  bol("ECHOAUTO", 0x1058, 0x04, 0xE20084, OFF),
  lst("EMAILAUTHPROTOCOL", 0x1059, 0x21, 0xE26084, 5, "NONE", v_c_emailauthprotocol),
  txt("EMAILHOST", 0x105A, 0x01, 0xE22084, 1024, "localhost"),
  txt("EMAILID", 0x105B, 0x01, 0xE22084, 1024),
  num("EMAILPORT", 0x105C, 0x42, 0xE20084, 0, 65535, 25),
  txt("EMAILPW", 0x1061, 0x81, 0xE02404, 32000),
  txt("ENGINE", 0x105D, 0x01, 0xE22084, 8, "V9"),
  bol("ERASE", 0x105E, 0x04, 0xE20084, OFF),
  als("ERRABEND", 0x105F, 0x14, 0x620000, "ERRORABEND"),
  als("ERROR", 0x1060, 0x12, 0x620000, "ERRORS"),
  bol("ERRORABEND", 0x1062, 0x04, 0xE20084, OFF),
  bol("ERRORBYABEND", 0x1063, 0x04, 0xE20084, OFF),
  lst("ERRORCHECK", 0x1064, 0x21, 0xE26084, 6, "NORMAL", v_c_errorcheck),
  num("ERRORS", 0x1065, 0x42, 0xE20084, 0, 2147483647, 20),
  txt("EXECQELUSER", 0x1066, 0x01, 0xE2A084, 1024),
  txt("EXECWORK", 0x1067, 0x01, 0xE2A084, 1024),
  bol("EXPLORER", 0x106C, 0x04, 0xE10002, OFF),
  als("EXTPROC", 0x106D, 0x14, 0x620000, "PROC"),
  num("FIRSTOBS", 0x1068, 0x48, 0xE20084, 1, WYR_I64MAX, 1),
  bol("FMTERR", 0x1069, 0x04, 0xE20084, ON),
  txt("FMTSEARCH", 0x106A, 0x01, 0xE22084, 32000),
  txt("FONTSLOC", 0x106B, 0x01, 0xE2A084, 1024),
  bol("FORMATLOG", 0x106E, 0x04, 0xE20084, OFF),
  txt("FORMCHAR", 0x106F, 0x01, 0xE22084, 64, "|----|+|---+=|-/\\<>*"),
  txt("FORMDLIM", 0x1070, 0x01, 0xE22084, 1),
  txt("FORMS", 0x1071, 0x01, 0xE22084, 8, "DEFAULT"),
  als("FRMCHAR", 0x1072, 0x11, 0x620000, "FORMCHAR"),
  als("FRMDLIM", 0x1073, 0x11, 0x620000, "FORMDLIM"),
  als("FRMS", 0x1074, 0x11, 0x620000, "FORMS"),
  als("FS", 0x1075, 0x11, 0x620000, "FMTSEARCH"),
  bol("GENERIC", 0x1076, 0x04, 0xE20084, OFF),
  bol("GENERIC2", 0x1077, 0x04, 0xE20084, OFF),
  txt("GISMAPS", 0x1078, 0x01, 0xE22084, 1024),
  als("GN2", 0x1079, 0x14, 0x620000, "GENERIC2"),
  bol("GRAPH", 0x107A, 0x04, 0xE20084, ON),
  bol("GWINDOW", 0x107B, 0x04, 0xE20084, ON),
  bol("HELPENCMD", 0x107C, 0x04, 0xE20084, ON),
  txt("HELPENV", 0x1081, 0x81, 0x706000, 0),
  als("HELPINDEX", 0x107D, 0x11, 0x620000, "DOCINDEX"),
  als("HELPTOC", 0x107E, 0x11, 0x620000, "DOCTOC"),
  bol("HOSTLAYERSIX", 0x107F, 0x04, 0xE20084, OFF),
  als("IBFN", 0x1080, 0x12, 0x620000, "IBUFNO"),
  num("IBUFNO", 0x1082, 0x42, 0xE20084, 0, 10000, 0),
  num("IBUFSIZE", 0x1083, 0x42, 0xE20084, 0, 2147483647, 0),
  bol("IMPLMAC", 0x1084, 0x04, 0xE20084, OFF),
  txt("INITCMD", 0x1089, 0x01, 0xE12002, 2048),
  txt("INITSTMT", 0x1085, 0x01, 0xE22084, 32000),
  bol("INTERACTIVE", 0x1086, 0x04, 0xE10002, OFF),
  txt("INVALIDDATA", 0x1087, 0x01, 0xE22084, 1, "."),
  txt("IPADDRESS", 0x1088, 0x01, 0xE22084, 256),
  als("IS", 0x108A, 0x11, 0x620000, "INITSTMT"),
  num("IWEIGHT", 0x108B, 0x42, 0xE20084, 0, 1000, 0),
  bol("LABEL", 0x108C, 0x04, 0xE20084, ON),
  als("LCKW", 0x108D, 0x12, 0x620000, "LOCKWAIT"),
  txt("LEFTMARGIN", 0x108E, 0x01, 0xE22084, 32),
  bol("LIBCLEAR", 0x108F, 0x04, 0xE20084, OFF),
  als("LIBMSTORE", 0x1090, 0x11, 0x620000, "QELMSTORE"),
  bol("LINEDEBUG", 0x1091, 0x04, 0xE20084, OFF),
  num("LINESIZE", 0x1096, 0x42, 0xE20080, 64, 256, 78),
  als("LNOTES", 0x1097, 0x14, 0x620000, "NOTES"),
  num("LOCKWAIT", 0x1092, 0x42, 0xE20084, 0, 2147483647, 0),
  txt("LOGNOTE1", 0x1093, 0x01, 0xE22084, 1024),
  txt("LOGNOTE2", 0x1094, 0x01, 0xE22084, 1024),
  txt("LOGPARM", 0x1095, 0x01, 0xE22084, 1024),
  als("LS", 0x109C, 0x12, 0x620000, "LINESIZE"),
  bol("MACRO", 0x1098, 0x04, 0xE20084, ON),
  bol("MACROGEN", 0x1099, 0x04, 0xE20084, OFF),
  num("MAGIC", 0x109A, 0x42, 0xE20284, 0, 2147483647, 0),
  txt("MAPS", 0x10A0, 0x01, 0xE2A084, 2048, "MAPS"),
  bol("MAUTOLOCDISPLAY", 0x109B, 0x04, 0xE20084, OFF),
  bol("MAUTOSOURCE", 0x109D, 0x04, 0xE20084, ON),
  als("MAUTOSRC", 0x109E, 0x14, 0x620000, "MAUTOSOURCE"),
  num("MAXSEGRATIO", 0x109F, 0x42, 0xE20084, 0, 100, 75),
  bol("MCOMPILE", 0x10A1, 0x04, 0xE20084, ON),
  lst("MCOMPILENOTE", 0x10A2, 0x21, 0xE26084, 10, "NONE", v_c_mcompilenote),
  lst("MERGENOBY", 0x10A3, 0x21, 0xE26084, 6, "NOWARN", v_c_mergenoby),
  bol("MERROR", 0x10A4, 0x04, 0xE20084, ON),
  txt("METAAUTORESOURCES", 0x10A5, 0x01, 0xE22084, 1024),
  txt("METACONNECT", 0x10A6, 0x01, 0xE22084, 256),
  bol("METADEBUG", 0x10A7, 0x04, 0xE20084, OFF),
  als("METAENCRYPTALG", 0x10A8, 0x11, 0x620000, "METAENCRYPTALGORITHM"),
  lst("METAENCRYPTALGORITHM", 0x10A9, 0x21, 0xE26084, 9, "NONE", v_c_metaencryptalgorithm),
  lst("METAENCRYPTLEVEL", 0x10AA, 0x21, 0xE26084, 11, "CREDENTIALS", v_c_metaencryptlevel),
  txt("METAID", 0x10AB, 0x01, 0xE22084, 256),
  txt("METAPASS", 0x10B0, 0x01, 0xE22400, 512),
  num("METAPORT", 0x10AC, 0x42, 0xE20084, 0, 65535, 0),
  txt("METAPROFILE", 0x10AD, 0x01, 0xE2A084, 1024),
  txt("METAPROTOCOL", 0x10AE, 0x01, 0xE22084, 32),
  txt("METAREPOSITORY", 0x10AF, 0x01, 0xE22084, 256),
  txt("METASERVER", 0x10B1, 0x01, 0xE22084, 256),
  txt("METASYSTEMPROFILE", 0x10B2, 0x01, 0xE2A084, 1024),
  txt("METAUSER", 0x10B3, 0x01, 0xE22084, 256),
  bol("MEXECNOTE", 0x10B4, 0x04, 0xE20084, OFF),
  num("MEXECSIZE", 0x10B5, 0x48, 0xE20084, 0, WYR_I64MAX, 65536),
  bol("MFILE", 0x10B6, 0x04, 0xE20084, OFF),
  als("MGEN", 0x10B7, 0x14, 0x620000, "MACROGEN"),
  txt("MINDELIMITER", 0x10B8, 0x01, 0xE22084, 1),
  num("MINPARTSIZE", 0x10B9, 0x48, 0xE20084, 0, WYR_I64MAX, 16777216),
  txt("MISSING", 0x10BC, 0x01, 0xE22084, 1, "."),
  bol("MLOGIC", 0x10BA, 0x04, 0xE20084, OFF),
  bol("MLOGICNEST", 0x10BB, 0x04, 0xE20084, OFF),
  bol("MPRINT", 0x10BD, 0x04, 0xE20084, OFF),
  bol("MPRINTNEST", 0x10BE, 0x04, 0xE20084, OFF),
  bol("MRECALL", 0x10BF, 0x04, 0xE20084, OFF),
  bol("MSGID", 0x10C0, 0x04, 0xE20084, OFF),
  lst("MSGLEVEL", 0x10C1, 0x21, 0xE26084, 1, "N", v_c_msglevel),
  bol("MSTORED", 0x10C2, 0x04, 0xE20084, OFF),
  num("MSYMTABMAX", 0x10C3, 0x48, 0xE20084, 0, WYR_I64MAX, 4194304),
  bol("MTRACE", 0x10C4, 0x04, 0xE20084, OFF),
  bol("MULTENVAPPL", 0x10C5, 0x04, 0xE20084, OFF),
  num("MVARSIZE", 0x10C6, 0x42, 0xE20084, 0, 65534, 4096),
  als("NETENCRALG", 0x10C7, 0x11, 0x620000, "NETENCRYPTALGORITHM"),
  als("NETENCRKEY", 0x10C8, 0x12, 0x620000, "NETENCRYPTKEYLEN"),
  bol("NETENCRYPT", 0x10C9, 0x04, 0xE20084, OFF),
  txt("NETENCRYPTALGORITHM", 0x10CA, 0x01, 0xE22084, 256),
  num("NETENCRYPTKEYLEN", 0x10CB, 0x42, 0xE20084, 0, 128, 0),
  bol("NETMAC", 0x10CC, 0x04, 0xE20084, ON),
  txt("NEWS", 0x10CD, 0x01, 0xE2A084, 1024),
  bol("NOTES", 0x10D0, 0x04, 0xE20084, ON),
  bol("NUMBER", 0x10CE, 0x04, 0xE20084, ON),
  bol("OBJECTSERVER", 0x10D2, 0x04, 0xE10002, OFF),
  txt("OBJECTSERVERPARMS", 0x10CF, 0x01, 0xE12002, 32000),
  num("OBS", 0x10D1, 0x48, 0xE20084, 0, WYR_I64MAX, WYR_I64MAX),
  txt("ODSHTML", 0x10D3, 0x01, 0xE22084, 1024),
  als("ODSLIST", 0x10D4, 0x14, 0x620000, "ODSLISTING"),
  bol("ODSLISTING", 0x10D5, 0x04, 0xE20084, ON),
  als("ODSPRINTERPATH", 0x10D6, 0x11, 0x620000, "PRINTERPATH"),
  lst("ORIENTATION", 0x10D7, 0x21, 0xE26084, 16, "PORTRAIT", v_c_orientation),
  bol("OVP", 0x10D8, 0x04, 0xE20084, OFF),
  bol("PAGEBREAKINITIAL", 0x10D9, 0x04, 0xE20084, OFF),
  num("PAGENO", 0x10DA, 0x42, 0xE20084, 1, 2147483647, 1),
  num("PAGESIZE", 0x10DD, 0x42, 0xE20080, 15, 32767, 21),
  als("PAGNO", 0x10DB, 0x12, 0x620000, "PAGENO"),
  txt("PAPERDEST", 0x10DC, 0x01, 0xE22084, 256),
  txt("PAPERSIZE", 0x10DE, 0x01, 0xE22084, 256, "LETTER"),
  txt("PAPERSOURCE", 0x10DF, 0x01, 0xE22084, 256),
  txt("PAPERTYPE", 0x10E0, 0x01, 0xE22084, 256, "PLAIN"),
  txt("PARM", 0x10E1, 0x01, 0xE22084, 32000),
  txt("PARMCARDS", 0x10E2, 0x01, 0xE22084, 8),
  txt("PRINTERPATH", 0x10E3, 0x01, 0xE22084, 1024),
  bol("PRINTINIT", 0x10E4, 0x04, 0xE20084, OFF),
  bol("PRINTMSGLIST", 0x10E5, 0x04, 0xE20084, ON),
  als("PRMCARDS", 0x10E6, 0x11, 0x620000, "PARMCARDS"),
  num("PROBSIG", 0x10E9, 0x02, 0x720000, 0, 0, 0),
  bol("PROC", 0x10EA, 0x04, 0x720000, OFF),
  txt("PROCESS", 0x10E7, 0x01, 0xE22084, 256),
  als("PS", 0x10EC, 0x12, 0x620000, "PAGESIZE"),
  txt("QELAUTOS", 0x1101, 0x01, 0xE28084, 2048, "QELAUTOS"),
  txt("QELCMD", 0x10E8, 0x01, 0xE22084, 32000),
  bol("QELFRSCR", 0x10EB, 0x04, 0xE20084, OFF),
  txt("QELHELP", 0x1104, 0x81, 0xE0A004, 8192, "QELHELP"),
  txt("QELMSTORE", 0x10ED, 0x01, 0xE22084, 8),
  txt("QELSCRIPT", 0x10EE, 0x01, 0xE2A084, 1024),
  txt("QELUSER", 0x1107, 0x01, 0xE1A008, 1024, "qeluser"),
  bol("QUOTELENMAX", 0x10EF, 0x04, 0xE20084, ON),
  txt("REMOTE", 0x10F0, 0x01, 0xE22084, 8),
  bol("REPLACE", 0x10F1, 0x04, 0xE20084, ON),
  bol("RESERVEDB1", 0x10F2, 0x04, 0x640284, OFF),
  bol("RESERVEDB2", 0x10F3, 0x04, 0x640284, OFF),
  bol("RESERVEDB3", 0x10F4, 0x04, 0x640284, OFF),
  txt("RESERVEDC1", 0x10F5, 0x01, 0x642284, 1024),
  txt("RESERVEDC2", 0x10F6, 0x01, 0x642284, 1024),
  txt("RESERVEDC3", 0x10F7, 0x01, 0x642284, 1024),
  num("RESERVEDI1", 0x10F8, 0x42, 0x640284, 0, 2147483647, 0),
  num("RESERVEDI2", 0x10F9, 0x42, 0x640284, 0, 2147483647, 0),
  num("RESERVEDI3", 0x10FA, 0x42, 0x640284, 0, 2147483647, 0),
  lst("REUSE", 0x10FB, 0x21, 0xE26084, 3, "NO", v_c_reuse),
  txt("RIGHTMARGIN", 0x10FC, 0x01, 0xE22084, 32),
  num("ROWS", 0x10FD, 0x42, 0xE20084, 0, 32767, 0),
  txt("RQELUSER", 0x10FE, 0x01, 0xE2A084, 1024),
  num("S", 0x10FF, 0x42, 0xE20084, 0, 2147483647, 0),
  num("S2", 0x1102, 0x42, 0xE20084, 0, 2147483647, 0),
  txt("SAMPLOC", 0x1100, 0x81, 0x702000, 0),
  num("SEQ", 0x1103, 0x42, 0xE20084, 1, 8, 8),
  bol("SERROR", 0x1105, 0x04, 0xE20084, ON),
  als("SGEN", 0x1106, 0x14, 0x620000, "SYMBOLGEN"),
  als("SIGNONWAIT", 0x1108, 0x14, 0x620000, "CONNECTWAIT"),
  num("SKIP", 0x1109, 0x42, 0xE20084, 0, 2147483647, 0),
  bol("SOLUTIONS", 0x110A, 0x04, 0xE20084, ON),
  lst("SORTDUP", 0x110B, 0x21, 0xE26084, 8, "PHYSICAL", v_c_sortdup),
  bol("SORTEQUALS", 0x110C, 0x04, 0xE20084, ON),
  txt("SORTSEQ", 0x110D, 0x01, 0xE22084, 256),
  num("SORTSIZE", 0x110E, 0x48, 0xE20084, 0, WYR_I64MAX, 67108864),
  bol("SOURCE", 0x110F, 0x04, 0xE20084, ON),
  bol("SOURCE2", 0x1110, 0x04, 0xE20084, OFF),
  num("SPDEINDEXSORTSIZE", 0x1111, 0x48, 0xE20084, 0, WYR_I64MAX, 33554432),
  num("SPDEMAXTHREADS", 0x1112, 0x42, 0xE20084, 0, 65536, 0),
  num("SPDESORTSIZE", 0x1113, 0x48, 0xE20084, 0, WYR_I64MAX, 33554432),
  txt("SPDEUTILLOC", 0x1114, 0x01, 0xE2A084, 1024),
  lst("SPDEWHEVAL", 0x1115, 0x21, 0xE26084, 4, "COST", v_c_spdewheval),
  num("SPLTHRES", 0x1116, 0x42, 0xE20084, 0, 2147483647, 0),
  bol("SPOOL", 0x1117, 0x04, 0xE20084, OFF),
  als("SRC", 0x1118, 0x14, 0x620000, "SOURCE"),
  als("SRC2", 0x1119, 0x14, 0x620000, "SOURCE2"),
  als("SSEQ", 0x111A, 0x11, 0x620000, "SORTSEQ"),
  als("SSIZE", 0x111B, 0x18, 0x620000, "SORTSIZE"),
  bol("SSLCLIENTAUTH", 0x111C, 0x04, 0xE20084, OFF),
  bol("SSLCRLCHECK", 0x111D, 0x04, 0xE20084, OFF),
  bol("STARTLIB", 0x111E, 0x04, 0xE20084, OFF),
  num("SUMSIZE", 0x111F, 0x48, 0xE20084, 0, WYR_I64MAX, 0),
  als("SWAIT", 0x1120, 0x14, 0x620000, "CONNECTSWAIT"),
  bol("SYMBOLGEN", 0x1121, 0x04, 0xE20084, OFF),
  bol("SYNCHIO", 0x1122, 0x04, 0xE20084, OFF),
  bol("SYNTAXCHECK", 0x1123, 0x04, 0xE20084, OFF),
  txt("SYSENGINE", 0x1124, 0x01, 0xE22084, 8),
  txt("SYSPARM", 0x1125, 0x01, 0xE22084, 32000),
  txt("SYSPRINTFONT", 0x1126, 0x01, 0xE22084, 1024),
  bol("SYSRPUTSYNC", 0x1127, 0x04, 0xE20084, OFF),
  num("TBUFSIZE", 0x1128, 0x42, 0xE20084, 0, 2147483647, 0),
  num("TCPPORTFIRST", 0x1129, 0x42, 0xE20084, 0, 65535, 0),
  num("TCPPORTLAST", 0x112A, 0x42, 0xE20084, 0, 65535, 0),
  bol("TERMINAL", 0x112D, 0x04, 0xE10000, ON),
  txt("TERMSTMT", 0x112B, 0x01, 0xE22084, 32000),
  bol("TESTEXEC", 0x112C, 0x04, 0xE20084, OFF),
  bol("TESTRESTRICT", 0x112E, 0x04, 0xE20084, OFF),
  txt("TEXTURELOC", 0x112F, 0x01, 0xE2A084, 1024),
  bol("THREADS", 0x1130, 0x04, 0xE20084, ON),
  als("TLINESIZ", 0x1131, 0x12, 0x620000, "LINESIZE"),
  als("TLINESIZE", 0x1132, 0x12, 0x620000, "LINESIZE"),
  als("TLS", 0x1133, 0x12, 0x620000, "LINESIZE"),
  bol("TOOLSMENU", 0x1134, 0x04, 0xE20084, ON),
  txt("TOPMARGIN", 0x1135, 0x01, 0xE22084, 32),
  als("TPAGESIZ", 0x1136, 0x12, 0x620000, "PAGESIZE"),
  als("TPAGESIZE", 0x1137, 0x12, 0x620000, "PAGESIZE"),
  als("TPS", 0x1138, 0x12, 0x620000, "PAGESIZE"),
  txt("TRAINLOC", 0x1139, 0x01, 0xE2A084, 1024),
  txt("TRANTAB", 0x113A, 0x01, 0xE22084, 32000),
  bol("TUTORIALDLG", 0x113B, 0x04, 0xE20084, OFF),
  als("UBFN", 0x113C, 0x12, 0x620000, "UBUFNO"),
  num("UBUFNO", 0x113D, 0x42, 0xE20084, 0, 20, 0),
  num("UBUFSIZE", 0x113E, 0x42, 0xE20084, 0, 2147483647, 0),
  bol("UNIVERSALPRINT", 0x1142, 0x84, 0xE00004, OFF),
  als("UPRINT", 0x1143, 0x94, 0x600000, "UNIVERSALPRINT"),
  txt("USER", 0x113F, 0x01, 0xE22084, 8),
  als("USEUPRINT", 0x1140, 0x14, 0x620000, "UNIVERSALPRINT"),
  txt("UTILLOC", 0x1141, 0x01, 0xE2A084, 1024),
  num("UUIDCOUNT", 0x1144, 0x42, 0xE20084, 0, 1000, 100),
  txt("UUIDGENDHOST", 0x1145, 0x01, 0xE22084, 256),
  lst("V6CREATEUPDATE", 0x1146, 0x21, 0x686084, 7, "NOTE", v_c_v6createupdate),
  bol("V6GUIMODE", 0x1147, 0x04, 0x680084, OFF),
  bol("VALIDATION", 0x1148, 0x04, 0xE20084, OFF),
  lst("VALIDFMTNAME", 0x1149, 0x21, 0xE26084, 4, "LONG", v_c_validfmtname),
  lst("VALIDVARNAME", 0x114D, 0x21, 0xE26094, 6, "V7", v_c_validvarname),
  bol("VERSIONLONG", 0x114A, 0x04, 0xE20284, OFF),
  bol("VIEWMENU", 0x114B, 0x04, 0xE20084, ON),
  bol("VNFERR", 0x114C, 0x04, 0xE20084, ON),
  txt("WORK", 0x1151, 0x01, 0xE1A008, 1024, "work"),
  bol("WORKINIT", 0x114E, 0x04, 0xE20084, ON),
  bol("WORKTERM", 0x114F, 0x04, 0xE20084, ON),
  als("WRKTERM", 0x1150, 0x14, 0x620000, "WORKTERM"),
  txt("XHL_DEF_LIB", 0x1152, 0x01, 0xE22284, 32),
  num("XMRLMEM", 0x1153, 0x48, 0xE20084, 0, WYR_I64MAX, 0),
  txt("XO_LAST_LIB", 0x1154, 0x01, 0xE22284, 32),
  txt("XO_LAST_MACMEM", 0x1155, 0x01, 0xE22284, 32),
  txt("XO_LAST_MACRO", 0x1156, 0x01, 0xE22284, 32),
  txt("XO_LAST_MEM", 0x1157, 0x01, 0xE22284, 32),
  num("XUSUBMWT", 0x1158, 0x42, 0xE20284, 0, 2147483647, 0),
  num("YEARCUTOFF", 0x115B, 0x42, 0xE20084, 1582, 19900, 1920),
  txt("ZNG", 0x1159, 0x01, 0xE22284, 1024),
  txt("ZNGPARM", 0x115A, 0x01, 0xE22084, 1024),
  txt("_LAST_", 0x115C, 0x01, 0xE22090, 1024, "_NULL_"),
};

// build returns a table with as many records as there are rows, so a row count other than
// WYR_NSUPV does not even compile here. The 51 records that are no aliases use at most the message
// numbers 2000 to 2101, which stays below the host table's base of 3000.
constexpr TABLE<WYR_NSUPV> supv = build(supv_rows, 2000);
// Without aliases, the 103 host records need at most 206 message numbers, 3000 to 3205, and so
// stay clear of the core table's base of 4000.
constexpr TABLE<WYR_NHOST> host = build(host_rows, 3000);
// 349 rows less 53 aliases leave 296 records, so the core message numbers end at 4591 at the
// latest. Resolving the aliases takes 53 * 349 = 18497 name comparisons at compile time.
constexpr TABLE<WYR_NCORE> core = build(core_rows, 4000);

// The supervisor records MAPS, SAMPLOC, QELAUTOS and QELHELP carry the core
// IDs of the options they stand for; the supervisor asks for them by these
// supervisor numbers.
constexpr EXTRA supv_extra[] = {{"MAPS", 0x19}, {"SAMPLOC", 0x25}, {"QELAUTOS", 0x26}, {"QELHELP", 0x27}};
// C++ has no arrays of length zero, so the host and core tables pass this single entry to give
// number_map its K.
constexpr EXTRA no_extra[] = {{"", 0}};
// WYR_SUPVMAP has to be greater than the highest supervisor number, which is 0x47 for AUTHPD. A
// number without a record, such as 0x06, keeps the entry 0.
constexpr MAP<WYR_SUPVMAP> supv_map = number_map<WYR_SUPVMAP>(supv, WYR_SUPV, supv_extra);
// The host numbers go up to 0x72, HELPPORT, and have gaps such as 0x0B and 0x0C, so this map is
// longer than the table.
constexpr MAP<WYR_HOSTMAP> host_map = number_map<WYR_HOSTMAP>(host, WYR_HOST, no_extra);
// The highest core number is 0x15C, or 348, held by _LAST_. As the 349 rows have different
// numbers, they fill 0 to 348 without a gap.
constexpr MAP<WYR_CORMAP> core_map = number_map<WYR_CORMAP>(core, WYR_CORE, no_extra);

// Adding a row means changing its count constant too. vyrinit puts WYR_NSUPV and WYR_NCORE into
// the descriptor beside the table addresses, so a count that did not match would make a reader
// miss records or run past the end.
static_assert(sizeof(supv_rows) / sizeof(ROW) == WYR_NSUPV);
static_assert(sizeof(host_rows) / sizeof(ROW) == WYR_NHOST);
static_assert(sizeof(core_rows) / sizeof(ROW) == WYR_NCORE);
// A new row goes where its name belongs, not at the end. The rows after it move by one, which
// needs no further edits here: aliases, number maps and callback rows are worked out again from
// names and IDs.
static_assert(sorted(supv) && sorted(host) && sorted(core), "tables must be sorted by name");
// The number maps depend on this, since two rows of one table with the same ID would compete for
// one entry. A new option takes a free number, which need not follow its neighbours: BOOTSTRAP
// with 0x1014 stands before BOTTOMMARGIN with 0x100D.
static_assert(ids_unique(supv) && ids_unique(host) && ids_unique(core));
static_assert(aliases_sound(supv) && aliases_sound(host) && aliases_sound(core));
// The fixed counts catch a type that has lost its alias bit, which aliases_sound passes over.
// Adding or removing an alias means changing the number here. The one supervisor alias is AUTHPD.
static_assert(count_aliases(core) == 53 && count_aliases(supv) == 1 && count_aliases(host) == 0);
// In the supervisor table 48 records enter the map by their own number and four through
// supv_extra, and 48 + 4 = 52. A clash between two numbers, or a foreign ID without an extra
// entry, would make the total smaller and stop the build.
static_assert(map_used(supv_map) == WYR_NSUPV && map_used(host_map) == WYR_NHOST &&
              map_used(core_map) == WYR_NCORE, "every record has exactly one number");

// Callback rows of the supervisor options: the routines themselves are
// installed with the option callbacks; each row already has its slot.
#define CB(name) {(word)find(supv, name), nullptr, nullptr, nullptr, nullptr}
// find turns each name into its row at compile time: ABORT gives 0 and CDE gives 7. The pointers
// are null here, and vyrinit copies them into one slot per row. The list must have exactly
// WYR_NSUPVCB rows: a shorter one would be filled up with zero rows, whose index 0 is ABORT, and
// vyrinit would then replace ABORT's slot with an empty one.
constexpr WYR_CBROW supv_cb[WYR_NSUPVCB] = {
  CB("ABORT"),
  CB("ALTLOG"),
  CB("ALTPRINT"),
  CB("AUTHPD"),
  CB("AUTHPROVIDERDOMAIN"),
  CB("AUTOEXEC"),
  CB("BUNDLE"),
  CB("CDE"),
  CB("CODEGEN"),
  CB("ENCODING"),
  CB("JREOPTIONS"),
  CB("LOADMEMSIZE"),
  CB("LOCALE"),
  CB("LOG"),
  CB("MEMSIZE"),
  CB("MINSTACK"),
  CB("NLSCOMPATMODE"),
  CB("PRINT"),
  CB("QELAUTOS"),
  CB("QELHELP"),
  CB("QELTRACE"),
  CB("QELTRACELOC"),
  CB("QELTRACETEXT"),
  CB("REALMEMSIZE"),
  CB("RECFM"),
  CB("SAMPLOC"),
  CB("SETBUFFERPOOLS"),
  CB("STIMEFMT"),
  CB("STSUFFIX"),
  CB("SYSIN"),
  CB("WCDEBUG"),
  CB("WGDEBUG"),
  CB("WIDEBUG"),
  CB("WMDEBUG"),
  CB("WTDEBUG"),
};
#undef CB
// vyrinit stores into supvslots[r.index] without a test, and that array has WYR_NSUPV pointers, so
// this check is what keeps the store in bounds. The signed comparison catches the -1 that find
// returns for an unknown name, the other one a position beyond the table.
constexpr bool cb_rows_known() {
  for (const WYR_CBROW &r : supv_cb)
    if ((int)r.index < 0 || r.index >= (word)WYR_NSUPV) return false;
  return true;
}
static_assert(cb_rows_known());

}  // namespace

extern "C" {
// The arrays themselves have internal linkage, and other units reach them through these pointers.
// A const variable in a braced extern "C" block is internal as well unless it was declared extern
// before, so the header's declarations have to stay visible here. The pointers are
// constant-initialized and can be used before any dynamic initialization has run.
const WYR_OPTION *const box_opt_table = host.r;
const WYR_OPTION *const pkt_opt_table = supv.r;
const WYR_OPTION *const cortable = core.r;
// vyrinit names neither the host table nor this map. It receives both, with their sizes, as
// arguments, so its caller decides which host table is in force.
const word *const box_f2vtable = host_map.e;
// To get from a number to a record, read the entry, take the position with WYR_NUMMASK and index
// the table: supervisor number 5 leads to row 7, CDE. An entry of 0 has to be turned down first,
// or it would pass for row 0.
const word *const pkt_f2vtable = supv_map.e;
const word *const cor_f2vtable = core_map.e;
// These rows stay read-only. vyrinit copies their pointers into slots from the system pool, so a
// later change to a slot leaves this table as it is.
const WYR_CBROW *const pkt_cb_routines = supv_cb;
}
