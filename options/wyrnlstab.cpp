// The DBCS languages and types, the locale aliases and the DBCSTYPE values
// of the host.
#include "wyrnls.h"

// Constant tables that tie DBCS language and type names to encoding numbers, and short language
// names to full locale names. A row's code packs two values: the low four bits pick the language
// and bits 8-15 a variant of it, so KANA942, 0x201, is language 1 (JAPANESE) in variant 2, and
// HANGUL, 0x102, is KOREAN in variant 1.
extern "C" const WYR_DBLANG db_lang[WYR_NDBLANG] = {
    {"NONE", "", 0},          {"JAPANESE", "KANJI", 1}, {"KOREAN", "HANJA", 2},
    {"CHINESE", "HANZI", 3},  {"TAIWANESE", "TCHINESE", 4}, {"UNKNOWN", "", 5},
    {"KATAKANA", "", 0x101},  {"KANA942", "", 0x201},   {"HANGUL", "", 0x102},
};

// The encoding columns follow the language codes 1 to 4 less one: KOREAN (2) with PCIBM is column
// 1, encoding 142. An encoding does not identify one row: 138 stands under SJIS, PCIBM, HP15 and
// PCMS, so a search by encoding depends on the row order.
extern "C" const WYR_DBTYPE db_type[WYR_NDBTYPE] = {
    {"NONE", "", 0, {0, 0, 0, 0}},
    {"IBM", "", 0x40, {129, 139, 124, 117}},
    {"FACOM", "FUJITSU", 0x40, {131, 146, 145, 144}},
    {"HITAC", "HITACHI", 0x40, {132, 149, 148, 147}},
    {"XHITAC", "", 0x40, {152, 153, 151, 150}},
    {"JIS", "", 0x40, {0, 0, 0, 0}},
    {"SJIS", "", 0, {138, 0, 0, 0}},
    {"PCIBM", "", 0, {138, 142, 128, 122}},
    {"PCJIS", "", 0, {157, 0, 0, 0}},
    {"DEC", "", 0, {133, 140, 125, 119}},
    {"EUC", "", 0, {134, 140, 125, 119}},
    {"DG", "", 0, {0, 0, 0, 0}},
    {"ISO2022", "", 0, {167, 168, 169, 169}},
    {"HP15", "HP", 0, {138, 140, 125, 120}},
    {"PCFCM", "", 0, {0, 0, 0, 0}},
    {"PCHTC", "", 0, {0, 0, 0, 0}},
    {"PCMS", "WINDOWS", 0, {138, 140, 125, 118}},
    {"IBME", "", 0x40, {206, 0, 0, 0}},
    {"JIS7", "", 0, {158, 0, 0, 0}},
    {"UCS2", "", 0, {25, 25, 25, 25}},
    {"UTF8", "", 0, {20, 20, 20, 20}},
    {"GB7", "", 0, {0, 0, 0, 0}},
    {"KS7", "", 0, {0, 0, 0, 0}},
    {"EUCT7", "", 0, {0, 0, 0, 0}},
};

// WYR_NALIAS must grow with the rows: a bound larger than the list leaves null pointers at its
// end. Slovak and Slovakian share one locale.
extern "C" const WYR_ALIAS AliasToLocale[WYR_NALIAS] = {
    {"Arabic", "Arabic_UnitedArabEmirates"}, {"Bulgarian", "Bulgarian_Bulgaria"},
    {"Byelorussian", "Byelorussian_Belarus"}, {"Chinese", "Chinese_China"}, {"Croatian", "Croatian_Croatia"},
    {"Czech", "Czech_CzechRepublic"}, {"Danish", "Danish_Denmark"}, {"Dutch", "Dutch_Netherlands"},
    {"English", "English_UnitedStates"}, {"Estonian", "Estonian_Estonia"}, {"Finnish", "Finnish_Finland"},
    {"French", "French_France"}, {"German", "German_Germany"}, {"Greek", "Greek_Greece"},
    {"Hebrew", "Hebrew_Israel"}, {"Hungarian", "Hungarian_Hungary"}, {"Icelandic", "Icelandic_Iceland"},
    {"Italian", "Italian_Italy"}, {"Japanese", "Japanese_Japan"}, {"Korean", "Korean_Korea"},
    {"Latvian", "Latvian_Latvia"}, {"Lithuanian", "Lithuanian_Lithuania"}, {"Norwegian", "Norwegian_Norway"},
    {"Polish", "Polish_Poland"}, {"Portuguese", "Portuguese_Portugal"}, {"Romanian", "Romanian_Romania"},
    {"Russian", "Russian_Russia"}, {"Serbian", "Serbian_Yugoslavia"}, {"Slovak", "Slovak_Slovakia"},
    {"Slovakian", "Slovak_Slovakia"}, {"Slovenian", "Slovenian_Slovenia"}, {"Spanish", "Spanish_Spain"},
    {"Swedish", "Swedish_Sweden"}, {"Thai", "Thai_Thailand"}, {"Turkish", "Turkish_Turkey"},
    {"Ukrainian", "Ukrainian_Ukraine"}, {"Vietnamese", "Vietnamese_Vietnam"},
};

// Each value is a name or alias in db_type; WINDOWS and PCMS meet in one row, as do HP and HP15.
extern "C" const char *const dbcstype_vals[WYR_NDBCSTYPES] = {
    "EUC", "DEC", "WINDOWS", "SJIS", "HP15", "HP", "PCIBM", "PCMS", "UTF8", "NONE",
};
