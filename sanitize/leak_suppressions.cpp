// Linked into the program in a build with the sanitizers only: the leaks LeakSanitizer
// is to pass over, none of them the program's own, and passed over without a word, so
// that standard error stays what the tests read. With LOCPATH set, the C library's
// newlocale (which the widths of the names' characters are read through) keeps the
// search path it built from LOCPATH and never frees it: a few bytes, once a run.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
