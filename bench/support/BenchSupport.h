// What the benchmarks share: timing, fatal checks, the folder a run works in, binding a driver
// module's exports and the test login.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

template <class Work>
double Seconds(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ends the benchmark, saying what failed.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "failed: %s\n", what.c_str());
  std::exit(1);
}

inline void Require(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// The folder a run works in: the one its command line names, else a fresh one below the temporary
// folder, named after the benchmark and the process, which goes when the object does. The driver
// modules the run loads remember their settings in a registry store inside it.
class WorkFolder {
 public:
  WorkFolder(const char* benchmark, int argc, char** argv)
      : own_(argc < 2),
        path_(std::filesystem::absolute(own_ ? std::filesystem::temp_directory_path() /
                                                   (std::string(benchmark) + "_" + std::to_string(getpid()))
                                             : std::filesystem::path(argv[1]))) {
    std::filesystem::create_directories(path_);
    setenv("NV_REGISTRY_PATH", (path_ / "registry.db").c_str(), 1);
  }
  ~WorkFolder() {
    std::error_code ignored;
    if (own_) std::filesystem::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  bool own_;
  std::filesystem::path path_;
};

// The path of a module below the running program's folder ("DataDrv/Access.so").
inline std::string ProgramFile(const std::string& relative) {
  return (std::filesystem::canonical("/proc/self/exe").parent_path() / relative).string();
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
