/*
 * Loads the data manager by its absolute path, then each regular file of the driver folder as a
 * driver, then the solver plug-ins. Each step runs only when the one before it succeeded.
 */
#include "workbench/core/ModuleLoading.h"

#include "engine/solvers/KSolverManager.h"
#include "engine/util/Directory.h"
#include "workbench/core/NvDataManagerModule.h"

#include <cstring>
#include <filesystem>
#include <system_error>

bool LoadModules(NvDataManagerModule& dataManager, const std::string& programFolder, KSolverManager& solvers,
                 const std::function<void()>& onDataManagerOpen) {
  // Never by bare name: the library search path must not pick the data manager.
  if (!dataManager.Open((programFolder + kDataManagerFile).c_str())) return false;
  if (onDataManagerOpen) onDataManagerOpen();

  const std::string driverFolder = programFolder + kDataDriverFolder + "/";
  KDirectoryListing* listing = DirectoryOpen(driverFolder.c_str());
  if (!listing) return false;
  while (const char* name = DirectoryNext(listing)) {
    if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
    const std::string path = driverFolder + name;
    std::error_code error;
    // Subfolders and other non-regular entries are skipped. The error_code overload keeps a failed
    // status check from throwing, and such an entry counts as not a regular file.
    if (std::filesystem::is_regular_file(path, error)) dataManager.OpenModule(path.c_str());
  }
  DirectoryClose(listing);
  // The results of OpenModule are not checked one by one; the data manager's module count decides
  // whether any driver opened.
  if (dataManager.NumModules() <= 0) return false;

  solvers.LoadFolder((programFolder + kSolverFolder + "/").c_str());
  return true;
}
