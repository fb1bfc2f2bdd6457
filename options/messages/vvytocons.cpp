// vvytocons: the console writer of the print vector (slot 58). Least body
// until the message formatter is built: writes nothing.
extern "C" int vvytocons(const char *format, ...) { (void)format; return 0; }
