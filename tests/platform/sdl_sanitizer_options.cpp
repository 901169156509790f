// Mesa's GL drivers and D-Bus leak at exit, which LeakSanitizer would report against every window
// test; the window test executables alone run without leak checks. The sanitizer runtime reads this
// hook at start.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
