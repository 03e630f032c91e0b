/*
 * Tests that GetModuleFilePath and GetModuleFolder answer for the module that contains them: the
 * test program sees its own executable, and a probe shared object loaded from the probe folder
 * next to it sees its own file. The probe is opened with RTLD_LOCAL, and its profile name stays
 * its own while the program sets another.
 */
#include "common/ModulePath.h"
#include "platform/registry/Profile.h"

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

// The probe's copy of the helpers and of the profile state belongs to the probe, not the program.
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

  auto probeProfile = reinterpret_cast<Query>(dlsym(module, "ProbeProfileName"));
  ASSERT_TRUE(probeProfile);
  SetProfileName("Pelorin");
  // The probe's profile name is its own module's base name, untouched by the program's
  // SetProfileName.
  EXPECT_EQ(std::string(probeProfile()), "ModulePathProbe");
  EXPECT_EQ(GetProfileName(), "Pelorin");
  SetProfileName(nullptr);
  dlclose(module);
}
