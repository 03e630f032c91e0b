// Test plug-in offering only a solver name that another plug-in offers already.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT const char* AlgorithmName() { return "Mean"; }
