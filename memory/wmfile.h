// Internal routines of the memory files, shared by wmopen.cpp ... wmclose.cpp.
#pragma once
#include "memory.h"
#include "tasks.h"
#include "datalib.h"

// The memory-file list of a REB (resource slot 35).
struct WMFLIST {
  WMHD *first;
  WTSEM sem;
};
static_assert(sizeof(WMFLIST) == 16);

// The member services' page-size limits when the library hook does not
// send the file to the WORK library: minimum, maximum, smallest and largest
// optimal size, increment.
void wmf_default_limits(word *limits);
// Record size from the caller's word (0 largest optimal, 1 minimum, else
// rounded up to the minimum and capped at the maximum); -1 for a negative word.
int32_t wmf_pick_size(int32_t asked, const word *limits);
// The library hook of the print vector: its answer, 1 when the slot is empty.
int32_t wmf_libhook(WMHD *h);
// Fills the member name block: library "WORK    ", blank name, type "UTILITY ".
void wmf_name(WMHD *h);
// The REB's list, null when none was made.
WMFLIST *wmf_list(WTREB *reb);
// Takes the file off its REB's list under the list's semaphore; a failure
// of the semaphore is answered.
wrcode wmf_unlink(WMHD *h);
// The record-mode transfer of wmwrite (write true) and wmread.
wrcode wmf_record(WMHD *h, int32_t slot, char **buffer, bool write);
// Gives up the spill member as emptying does (buffers released, their count
// taken back, closed abandoned). A close failure is answered through wmerc.
wrcode wmf_drop_spill(WMHD *h);
// Frees every piece of a record file (record pool, buffer records, slot
// index, the WMHD) once its spill member is gone.
void wmf_free_record_file(WMHD *h);
// Marks the spill page of a record modified (records above 4).
void wmf_mark_modified(WMHD *h, int32_t rec);
// The byte-stream transfer of wmwrite (write true) and wmread.
wrcode wmf_bytes(WMHD *h, char *data, int32_t count, bool write);
