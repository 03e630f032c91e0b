// A library that exports "ModuleName" and nothing of the driver interface.
extern "C" __attribute__((visibility("default"))) const char* ModuleName() { return "NameOnly"; }
