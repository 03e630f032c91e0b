// metastock_add_folder <folder>: has the MetaStock driver beside this program (DataDrv/) open the
// folder and remember it in the registry store, so that the programs list it as a database.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "drivers/framework/core/NvDriverApi.h"

int main(int argc, char** argv) {
  if (argc != 2) return std::fprintf(stderr, "usage: %s <MetaStock folder>\n", argv[0]), 2;
  const auto programFolder = std::filesystem::canonical("/proc/self/exe").parent_path();
  const std::string driverPath = (programFolder / "DataDrv" / "MetaStockDrv.so").string();
  void* driver = dlopen(driverPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!driver) return std::fprintf(stderr, "%s\n", dlerror()), 1;
  auto openServer = reinterpret_cast<decltype(&::OpenServer)>(dlsym(driver, "OpenServer"));
  auto closeServer = reinterpret_cast<decltype(&::CloseServer)>(dlsym(driver, "CloseServer"));
  auto openDatabase = reinterpret_cast<decltype(&::OpenDatabase)>(dlsym(driver, "OpenDatabase"));
  if (!openServer || !closeServer || !openDatabase) return std::fprintf(stderr, "not a MetaStock driver\n"), 1;
  openServer("MetaStock");
  const int opened = openDatabase("MetaStock", argv[1]);
  closeServer("MetaStock");  // writes the list of open folders
  dlclose(driver);
  if (opened != 1) return std::fprintf(stderr, "%s holds no MetaStock index\n", argv[1]), 1;
  std::printf("MetaStock database: %s\n", argv[1]);
  return 0;
}
