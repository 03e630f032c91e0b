// Test plug-in that loads but offers no solver.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int SomethingElse() { return 1; }
