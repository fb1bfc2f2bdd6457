/* The baseline of the start-up benchmark: a process that loads one shared
   library (the kernel library the system loads too), looks up its entry and
   ends. */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  void *h = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  return dlsym(h, "znBoot") ? 0 : 1;
}
