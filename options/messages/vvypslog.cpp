// vvypslog: formats to the log (print-vector slot 0). Least body until the
// message formatter is built: writes nothing.
extern "C" int vvypslog(const char *format, ...) { (void)format; return 0; }
