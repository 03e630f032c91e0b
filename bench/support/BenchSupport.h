// What the benchmarks share: timing, fatal checks, binding a driver module's exports and the
// test login.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

template <class Work>
double Seconds(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline void Require(bool ok, const char* what) {
  if (!ok) std::exit((std::fprintf(stderr, "failed: %s\n", what), 1));
}

// A function that module exports; the benchmark ends when it lacks one.
template <class F>
F Bind(void* module, const char* moduleName, const char* name) {
  void* symbol = dlsym(module, name);
  if (!symbol) std::exit((std::fprintf(stderr, "%s lacks %s\n", moduleName, name), 1));
  return reinterpret_cast<F>(symbol);
}

// The login prompt answered with the test login.
inline int AnswerTestLogin(void*, void*, const char*, const char*, const char*, const char*, char* user, int userSize,
                           char* password, int passwordSize) {
  std::snprintf(user, std::size_t(userSize), "nvtest");
  std::snprintf(password, std::size_t(passwordSize), "nvtest");
  return 1;
}

}  // namespace bench
