// vvtuini: starts usage accounting at process start. Least body until the
// usage statistics are built: nothing is recorded yet.
extern "C" void vvtuini(void) {}
