#include "ModulePath.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

TEST(ModulePath, ProgramAnswersForItself) {
  const std::string file = GetModuleFilePath();
  const std::string folder = GetModuleFolder();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.front(), '/');
  EXPECT_EQ(file.substr(file.find_last_of('/') + 1), "common_test");
  EXPECT_EQ(folder, file.substr(0, file.find_last_of('/') + 1));
}

TEST(ModulePath, SharedObjectAnswersForItselfNotForTheProgram) {
  const std::string path = std::string(GetModuleFolder()) + "probe/ModulePathProbe.so";
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  using Query = const char* (*)();
  auto probeFile = reinterpret_cast<Query>(dlsym(module, "ProbeModuleFilePath"));
  auto probeFolder = reinterpret_cast<Query>(dlsym(module, "ProbeModuleFolder"));
  ASSERT_TRUE(probeFile && probeFolder);
  EXPECT_EQ(std::string(probeFile()), path);
  EXPECT_EQ(std::string(probeFolder()), std::string(GetModuleFolder()) + "probe/");
  dlclose(module);
}
