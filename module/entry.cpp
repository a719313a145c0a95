// The module's entry: reports success for every reason and does nothing else.
// The dynamic loader of this platform never calls it; it is the image's entry
// address, so that a loader that does call one finds this and nothing more.
extern "C" int nepa_module_entry(void*, unsigned, void*) { return 1; }
