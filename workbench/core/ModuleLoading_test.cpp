// Start-up loading over the real data manager, the MetaStock driver and a test solver plug-in,
// from program folders laid out as installations leave them.
#include "workbench/core/ModuleLoading.h"

#include "engine/solvers/KSolverManager.h"
#include "tests/support/NvTestSupport.h"
#include "workbench/core/NvDataManagerModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Layout {
  const char* what;
  bool dataManager;
  bool driverFolder;
  bool driver;
  bool clutter;  // a subfolder and a text file among the drivers
  bool expectLoaded;
};

TEST(ModuleLoadingTest, DriversAndPluginsFollowTheProgramFolder) {
  nvtest::TestRegistry registry;
  const Layout layouts[] = {
      {"without the data manager", false, true, true, false, false},
      {"without DataDrv", true, false, false, false, false},
      {"with an empty DataDrv", true, true, false, false, false},
      {"with a subfolder and a text file only", true, true, false, true, false},
      {"with a driver among them", true, true, true, true, true},
  };
  int n = 0;
  for (const Layout& layout : layouts) {
    const fs::path program = nvtest::TestFolder() / ("program" + std::to_string(++n));
    fs::create_directories(program / kSolverFolder);
    fs::create_symlink(TEST_SOLVER, program / kSolverFolder / "TestSingleSolver.so");
    if (layout.dataManager) fs::create_symlink(DTMGR_LIBRARY, program / kDataManagerFile);
    if (layout.driverFolder) fs::create_directories(program / kDataDriverFolder);
    if (layout.driver) fs::create_symlink(METASTOCK_DRIVER, program / kDataDriverFolder / "MetaStockDrv.so");
    if (layout.clutter) {
      fs::create_directories(program / kDataDriverFolder / "Log");
      std::ofstream(program / kDataDriverFolder / "readme.txt") << "not a driver\n";
    }

    NvDataManagerModule dataManager;
    KSolverManager solvers;
    int registered = 0;
    const bool loaded = LoadModules(dataManager, program.string() + "/", solvers, [&] { ++registered; });
    EXPECT_EQ(loaded, layout.expectLoaded) << layout.what;
    EXPECT_EQ(registered, layout.dataManager ? 1 : 0) << layout.what;
    EXPECT_EQ(dataManager.NumModules(), layout.expectLoaded ? 1 : 0) << layout.what;
    EXPECT_EQ(solvers.NumSolvers() > 0, layout.expectLoaded) << layout.what;
  }
}

TEST(ModuleLoadingTest, DataManagerIsNeverFoundByBareName) {
  // A relative program folder that does not hold it: the search path must not supply one.
  NvDataManagerModule dataManager;
  KSolverManager solvers;
  EXPECT_FALSE(LoadModules(dataManager, (nvtest::TestFolder() / "none").string() + "/", solvers));
  EXPECT_FALSE(dataManager.IsOpen());
}

}  // namespace
