// A small image for the traceback tests: loaded after start, its frames
// must be named, the exported one from its dynamic symbols, the hidden one
// from its own symbol table.
extern "C" typedef int (*tb_image_fn)(void *);

extern "C" __attribute__((visibility("hidden"), noinline)) int tb_image_inner(tb_image_fn fn, void *arg) {
  int r = fn(arg);
  __asm__ volatile("" ::: "memory");
  return r;
}

extern "C" __attribute__((visibility("default"), noinline)) int tb_image_call(tb_image_fn fn,
                                                                             void *arg) {
  int r = tb_image_inner(fn, arg);
  __asm__ volatile("" ::: "memory");
  return r;
}
