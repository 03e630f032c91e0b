/*
 * Builds a throwaway folder of driver copies for each test. The constructor empties and recreates
 * it, and AddDriver copies a built test driver under a chosen file name. The destructor calls
 * CloseModule(nullptr) and only then deletes the folder.
 */
#include "tests/dtmgr/ModuleFolder.h"

#include <fstream>

#include "libs/dtmgr/NvDtMgr.h"
#include "tests/support/NvTestSupport.h"

namespace fs = std::filesystem;
using nvtest::ProgramFolder;

ModuleFolder::ModuleFolder(const std::string& name) {
  folder_ = nvtest::TestFolder() / name;
  // Clears what an earlier run of the same test left behind.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
}

ModuleFolder::~ModuleFolder() {
  CloseModule(nullptr);
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  fs::remove_all(folder_, ignored);
}

void ModuleFolder::AddDriver(const std::string& driver, const std::string& file) {
  fs::path module = ProgramFolder() / nvtest::kTestDriverFolder / (driver + ".so");
  // Drivers outside the usual folder are looked for in testdrv/Extra.
  if (!fs::exists(module)) module = ProgramFolder() / "testdrv" / "Extra" / (driver + ".so");
  // Overwriting lets a test reuse a file name.
  fs::copy_file(module, folder_ / file, fs::copy_options::overwrite_existing);
}

void ModuleFolder::AddFile(const std::string& file, const std::string& content) {
  std::ofstream(folder_ / file) << content;
}

std::string ModuleFolder::BelowProgram() const { return fs::relative(folder_, ProgramFolder()).string(); }

std::vector<std::string> ReadLog(const fs::path& log) {
  std::vector<std::string> lines;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
