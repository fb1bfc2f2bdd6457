// Internal routines of the host configuration.
#pragma once
#include "vyrtext.h"
#include "vyrtok.h"
#include "vyrhost.h"
#include "extio.h"

// The supervisor options' routines into the registry's slots.
void hyr_install_supv_routines(YRGCB *g);

// Parses one source's text under its setting source; a PATH value the
// source set moves into the PATH value slots. The source name (a file's
// path) names the source in messages about its text.
wrcode process_options(const char *srcname, const char *text, int32_t len, word source);
// Combines the PATH value slots into PATH's value.
void convert_path(bool files_read);
// The PATH value slots: at most eight; a source beyond the eighth joins the
// newest slot.
void hyr_add_path_slot(char *text, int32_t len);
int32_t hyr_path_slots(void);
void hyr_reset_path_slots(void);

// Configuration files: read once per identity. 0 with a new text (system
// pool, freed with hyr_free_text), -1 when the file was read before. Every
// other failure ends the start-up. With force, a file read before is read
// again (restricted options files) without a second record.
int32_t read_config(const char *path, int32_t plen, char **text, int32_t *tlen, bool force = false);
void hyr_free_text(char *text, int32_t len);
int32_t config_not_been_read(const char *path, int32_t len);
void add_file_tolist(const char *path, int32_t len, uint64_t dev, uint64_t ino);
int32_t hyr_files_read(void);
// The paths read, in reading order (for CONFIG).
const char *hyr_file_path(int32_t i, int32_t *len);
void hyr_free_files(void);
// Reads, expands and parses one configuration file; with must_exist a
// missing file ends the start-up with "Cannot open".
void hyr_read_and_parse(const char *name, int32_t nlen, word source, bool must_exist,
                        bool owner_check = false);
// A file from the current directory is only trusted when it belongs to the
// user or to root and nobody else may write it.
bool hyr_trusted_file(const char *path, int32_t len, bool quiet = false);

// Escaped and joined command lines.
int32_t quote(const char *arg, int32_t len, int32_t *consumed, char *out, int32_t room, int32_t *written);
int32_t quotev(int argc, char **argv, char *out, int32_t size, int32_t *length);
// Restricted options files and the autoexec search.
void hyr_restricted(const char *instdir);
void hyr_autoexec(void);

// Messages of the host configuration: print-vector slot 26 (with the
// current run environment) and slot 0.
#define HYR_LOGH(...) \
  do { \
    if (yp_logh_fn w_ = yp_slot<yp_logh_fn>(YP_SLOGH)) w_(vyr_reb(nullptr), __VA_ARGS__); \
  } while (0)
#define HYR_LOG(...) \
  do { \
    if (yp_log_fn w_ = yp_slot<yp_log_fn>(YP_SLOG)) w_(__VA_ARGS__); \
  } while (0)
