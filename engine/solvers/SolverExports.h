// The functions a solver plug-in exports, by name, with C linkage. The host passes every argument
// through untouched; only the output array of a calculation (argument 6, holding a4 * (a2 + a5)
// doubles) has a meaning to the host, which fills it with the missing value when the plug-in
// offers no calculation. A result of kSolverFailure asks the host to reload the plug-in.
#pragma once

#include <cstdint>

constexpr int32_t kSolverFailure = INT32_MIN;  // 0x80000000

// Arguments of a calculation or update, in the plug-in's order.
struct KSolverCalcArgs {
  intptr_t a1 = 0;
  int32_t inputLen = 0;  // a2
  intptr_t a3 = 0;
  int32_t numSeries = 0;     // a4
  int32_t forecastLen = 0;   // a5
  double* output = nullptr;  // a6: numSeries * (inputLen + forecastLen) values
  intptr_t a7 = 0, a8 = 0, a9 = 0, a10 = 0, a11 = 0, a12 = 0, a13 = 0;
};
struct KSolverReportArgs {
  intptr_t a[8] = {};
};
struct KSolverSettingsArgs {
  intptr_t a[9] = {};
};
struct KSolverSizeArgs {
  intptr_t a[4] = {};
};

// Single-solver plug-in.
using AlgorithmNameFn = const char* (*)();
using CalculateForecastsFn = int32_t (*)(intptr_t, int32_t, intptr_t, int32_t, int32_t, double*, intptr_t, intptr_t,
                                         intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
using ModelReportFn = int32_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
using SettingsFormFn = int32_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                   intptr_t);
using MaxLenFn = int32_t (*)(intptr_t, intptr_t, intptr_t, intptr_t);
using LimitFn = int32_t (*)();

// Multi-solver plug-in: the same operations with the solver name first.
using NvNumSolversFn = int32_t (*)();
using NvMaxSolverNameFn = int32_t (*)();
using NvGetSolverNameFn = int32_t (*)(int32_t index, char* buffer, int32_t length);
using NvSolverCalculateFn = int32_t (*)(const char*, intptr_t, int32_t, intptr_t, int32_t, int32_t, double*, intptr_t,
                                        intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
using NvSolverReportFn = int32_t (*)(const char*, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                     intptr_t);
using NvSolverSettingsFn = int32_t (*)(const char*, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                       intptr_t, intptr_t, intptr_t);
using NvSolverMaxLenFn = int32_t (*)(const char*, intptr_t, intptr_t, intptr_t, intptr_t);
using NvSolverLimitFn = int32_t (*)(const char*);

// The limits a solver states, in the order of the tables of both plug-in kinds.
enum KSolverLimit {
  kMinInputLen,
  kMaxInputLen,
  kMinForecastLen,
  kMaxForecastLen,
  kMinNumInputs,
  kMaxNumInputs,
  kMinNumOutputs,
  kMaxNumOutputs,
  kSolverLimitCount
};
// The buffer sizes a solver states.
enum KSolverSize { kMaxBufferLen, kMaxParamLen, kMaxReportLen, kMaxSettingsLen, kSolverSizeCount };
