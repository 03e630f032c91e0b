// Test plug-in offering one solver, "Mean": fills its output with 42 and fails when a1 is 99.
#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT const char* AlgorithmName() { return "Mean"; }

EXPORT int32_t CalculateForecasts(intptr_t a1, int32_t inputLen, intptr_t, int32_t numSeries, int32_t forecastLen,
                                  double* output, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                  intptr_t) {
  if (a1 == 99) return INT32_MIN;
  for (int32_t i = 0; i < numSeries * (inputLen + forecastLen); ++i) output[i] = 42.0;
  return 1;
}

EXPORT int32_t MaxForecastLen() { return 30; }
