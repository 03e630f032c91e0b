// Folders of driver modules for the data manager's tests: copies of the test drivers under chosen
// file names (a copy serves a server named after its file), below the test's own root.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ModuleFolder {
 public:
  // A fresh folder named name in the test's folder.
  explicit ModuleFolder(const std::string& name);
  ~ModuleFolder();

  // Copies bin/testdrv/DataDrv/<driver>.so (or bin/testdrv/Extra/<driver>.so) to <file>.
  void AddDriver(const std::string& driver, const std::string& file);
  void AddFile(const std::string& file, const std::string& content);
  std::filesystem::path Path(const std::string& file) const { return folder_ / file; }
  // The folder as OpenModulePath takes it: relative to the program folder.
  std::string BelowProgram() const;

 private:
  std::filesystem::path folder_;
};

// Lines of the test drivers' call log ("<module>\t<what>"), which the tests point NV_TESTDRV_LOG at.
std::vector<std::string> ReadLog(const std::filesystem::path& log);
