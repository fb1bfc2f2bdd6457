// wmscrt: creates a task's mark/release stack: an eight-word header whose
// routine words images call, and a first segment when a first size is
// given. Without memory: 0 and W_ENOMEM in the code word, nothing kept.
#include "memory.h"
#include "tasks.h"
#include "supervisor.h"

extern "C" void *wmscrt(void *task, uint32_t first, uint32_t chunk, int *code) {
  int dummy;
  if (!code) code = &dummy;
  *code = W_ENOMEM;
  WMPOOL *pool = static_cast<WMPOOL *>(vtheap(qw(task)));
  if (!pool || first > 0x7FFFFFF0u) return nullptr;
  WMSSEG *seg = nullptr;
  if (first) {
    seg = (WMSSEG *)vmalloc_handler(pool, first + sizeof(WMSSEG), 0);
    if (!seg) return nullptr;
    seg->next = nullptr;
    seg->top = reinterpret_cast<char *>(seg + 1);
    seg->left = (int32_t)first;
    seg->size = (int32_t)first;
  }
  WMSTACK *s = (WMSTACK *)vmalloc_handler(pool, sizeof(WMSTACK), 0);
  if (!s) {
    if (seg) vmfree_handler(pool, seg, first + sizeof(WMSSEG), 0);
    return nullptr;
  }
  s->cur = seg;
  // The routine words are uses of the executable's own image by the task.
  word ext = qw(reinterpret_cast<void *>(wmsxtnd)), shr = qw(reinterpret_cast<void *>(wmsshrk));
  if (PIDB *self = gcb_ptr<PIDB>(GCB_PIDB)) {
    vid2g(ext, &ext, qw(task), self);
    vid2g(shr, &shr, qw(task), self);
  }
  s->extend = reinterpret_cast<wms_extend_fn>(qp<void>(ext));
  s->shrink = reinterpret_cast<wms_shrink_fn>(qp<void>(shr));
  s->task = task;
  s->pool = pool;
  s->chunk = chunk;
  s->pool2 = pool;
  *code = 0;
  return s;
}
