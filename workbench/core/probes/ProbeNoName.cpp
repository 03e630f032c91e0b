// A library with driver functions but without "ModuleName": it is no driver.
extern "C" __attribute__((visibility("default"))) int NumServers() { return 1; }
extern "C" __attribute__((visibility("default"))) int MaxServerName() { return 260; }
