// Rotations of the page tree.
#pragma once
#include "datalib.h"

// Rebalances the subtree at *link whose root has balance -2 or +2. Answers
// true when the subtree became lower (always after an insertion; after a
// removal unless the taller child was balanced).
__attribute__((visibility("hidden"))) bool vc_avl_rotate(WCBC **link);
