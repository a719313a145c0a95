// The module's entry: reports success for every reason and does nothing else.
#if defined(_WIN32)
// The runtime's DLL start-up (DllMainCRTStartup) prepares the language
// runtime and then calls DllMain for process and thread attach and detach.
extern "C" __attribute__((stdcall)) int DllMain(void*, unsigned long, void*) { return 1; }
#else
// The dynamic loader of this platform never calls it; it is the image's entry
// address, so that a loader that does call one finds this and nothing more.
extern "C" int nepa_module_entry(void*, unsigned, void*) { return 1; }
#endif
