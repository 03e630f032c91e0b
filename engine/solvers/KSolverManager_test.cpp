/*
 * Loads the test plug-ins from TEST_SOLVER_DIR: a multi-solver plug-in offering Alpha and Beta,
 * two single plug-ins that are both named Mean, one that is not a solver, and REFUSED_SOLVER. The
 * tests check which provider keeps a name, case-insensitive path matching, the skip set, each
 * kind's limit defaults, how calculations pass through, the NoValue fill, the reload after a
 * failure, and the XML round trip of the skip set.
 */
#include "engine/solvers/KSolverManager.h"
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Must end in '/', because Plugin and LoadFolder append file names directly.
std::string PluginDir() { return TEST_SOLVER_DIR; }
std::string Plugin(const char* name) { return PluginDir() + name + ".so"; }

TEST(SolverManager, FolderRegistersEverySolverOnceAndSkipsTheRest) {
  KSolverManager manager;
  ASSERT_EQ(manager.LoadFolder(PluginDir().c_str()), 1);
  // Whichever of the two "Mean" plug-ins the listing gives first keeps the name.
  ASSERT_EQ(manager.NumSolvers(), 3);
  EXPECT_STREQ(manager.SolverName(0), "Alpha");
  EXPECT_STREQ(manager.SolverName(1), "Beta");
  EXPECT_STREQ(manager.SolverName(2), "Mean");
  EXPECT_EQ(manager.SolverName(3), nullptr);
  EXPECT_EQ(manager.SolverIndex("Beta"), 1);
  // Names are case-sensitive, unlike paths.
  EXPECT_EQ(manager.SolverIndex("beta"), -1);
  // Names that come from one plug-in share one driver.
  EXPECT_EQ(manager.FindDriver("Alpha"), manager.FindDriver("Beta"));

  const std::set<std::string>& skipped = manager.SkipSet();
  // The two skipped paths are the non-solver and whichever Mean provider lost.
  EXPECT_EQ(skipped.size(), 2u);
  EXPECT_TRUE(skipped.count(Plugin("TestNotASolver")));
  EXPECT_EQ(skipped.count(Plugin("TestSingleSolver")) + skipped.count(Plugin("TestDuplicateSolver")), 1u);
  for (const std::string& path : skipped) EXPECT_NE(path.back(), '.');  // "." and ".." are never loaded

  ASSERT_EQ(manager.UnloadFolder(PluginDir().c_str()), 1);
  EXPECT_EQ(manager.NumSolvers(), 0);
}

TEST(SolverManager, DuplicateNameIsSkippedAndSamePathLoadsOnce) {
  KSolverManager manager;
  ASSERT_EQ(manager.LoadDll(Plugin("TestSingleSolver").c_str()), 1);
  KSolverDriver* first = manager.FindDriver("Mean");
  // 1 even though nothing new registered; the loser joins the skip set.
  EXPECT_EQ(manager.LoadDll(Plugin("TestDuplicateSolver").c_str()), 1);
  EXPECT_EQ(manager.FindDriver("Mean"), first);
  EXPECT_TRUE(manager.SkipSet().count(Plugin("TestDuplicateSolver")));

  std::string upper = Plugin("TestSingleSolver");
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // The upper-case path matches the loaded one, so nothing is bound again and the count stays 1.
  EXPECT_EQ(manager.LoadDll(upper.c_str()), 1);
  EXPECT_EQ(manager.NumSolvers(), 1);
  EXPECT_EQ(manager.LoadDll(nullptr), 0);
}

TEST(SolverManager, PluginReportingHugeCountsIsRefused) {
  KSolverManager manager;
  // Refused at bind time, so it gets 0 and joins the skip set.
  EXPECT_EQ(manager.LoadDll(REFUSED_SOLVER), 0);
  EXPECT_EQ(manager.NumSolvers(), 0);
  EXPECT_TRUE(manager.SkipSet().count(REFUSED_SOLVER));
}

TEST(SolverManager, FilesThatAreNotLibrariesAreSkipped) {
  const auto dir = nvtest::TestFolder() / "notlib";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "readme.txt") << "not a library";
  KSolverManager manager;
  // readme.txt fails dlopen and is skipped, yet the listed folder still gives 1.
  EXPECT_EQ(manager.LoadFolder((dir.string() + "/").c_str()), 1);
  EXPECT_EQ(manager.NumSolvers(), 0);
  EXPECT_TRUE(manager.SkipSet().count(dir.string() + "/readme.txt"));
  // A folder that cannot be listed gives 0.
  EXPECT_EQ(manager.LoadFolder((dir.string() + "/missing/").c_str()), 0);
}

TEST(SolverManager, UnloadingAMultiSolverPathRemovesAllItsSolvers) {
  KSolverManager manager;
  manager.LoadDll(Plugin("TestMultiSolver").c_str());
  manager.LoadDll(Plugin("TestSingleSolver").c_str());
  ASSERT_EQ(manager.NumSolvers(), 3);
  EXPECT_EQ(manager.UnloadDll(Plugin("TestMultiSolver").c_str()), 1);
  ASSERT_EQ(manager.NumSolvers(), 1);
  EXPECT_STREQ(manager.SolverName(0), "Mean");
}

TEST(SolverDriver, LimitsFallBackToEachKindsDefaults) {
  KSolverManager manager;
  manager.LoadDll(Plugin("TestMultiSolver").c_str());
  manager.LoadDll(Plugin("TestSingleSolver").c_str());
  KSolverDriver* multi = manager.FindDriver("Alpha");
  KSolverDriver* single = manager.FindDriver("Mean");
  // 0 is the collection's default. The minimum of 2 comes from the plug-in's own export, and the
  // maximum input length is the default INT_MAX.
  EXPECT_EQ(multi->Limit("Alpha", kMaxForecastLen), 0);
  EXPECT_EQ(multi->Limit("Alpha", kMinForecastLen), 2);
  EXPECT_EQ(multi->Limit("Alpha", kMaxInputLen), INT32_MAX);
  // 30 comes from the single's export; the other two are kSingleLimitDefaults.
  EXPECT_EQ(single->Limit("Mean", kMaxForecastLen), 30);
  EXPECT_EQ(single->Limit("Mean", kMaxNumInputs), INT32_MAX);
  EXPECT_EQ(single->Limit("Mean", kMinInputLen), 1);
  EXPECT_EQ(single->Limit("Other", kMinInputLen), 0);  // a single solver answers to its own name only
  // No size export, so kDefaultSize; and no report export, so ModelReport gives 0.
  EXPECT_EQ(single->MaxLen("Mean", kMaxReportLen, {}), 65535);
  EXPECT_EQ(single->ModelReport("Mean", {}), 0);
  // The multi plug-in reports 16; "Mean" has 4 characters plus the terminator.
  EXPECT_EQ(multi->MaxSolverName(), 16);
  EXPECT_EQ(single->MaxSolverName(), 5);
}

TEST(SolverDriver, CalculationsPassThroughAndMissingOnesFillNoValue) {
  KSolverManager manager;
  manager.LoadDll(Plugin("TestMultiSolver").c_str());
  manager.LoadDll(Plugin("TestSingleSolver").c_str());
  // 2 * (2 + 1) = 6 values, the count FillMissing writes.
  double output[6] = {};
  KSolverCalcArgs args;
  args.inputLen = 2;
  args.numSeries = 2;
  args.forecastLen = 1;
  args.output = output;
  // 4 is the plug-in's own return value.
  EXPECT_EQ(manager.FindDriver("Beta")->Calculate("Beta", args), 4);
  EXPECT_EQ(manager.FindDriver("Beta")->Update("Beta", args), 4);  // no update export: the calculation

  KSolverDriver* single = manager.FindDriver("Mean");
  EXPECT_EQ(single->Calculate("Mean", args), 1);
  // output[5] is the last of the six values.
  EXPECT_EQ(output[5], 42.0);
  EXPECT_EQ(single->Calculate("Alpha", args), 0);

  KSolverDriver bare;  // a plug-in without CalculateForecasts fills the output with the missing value
  ASSERT_EQ(bare.Bind(Plugin("TestDuplicateSolver").c_str()), 1);
  EXPECT_EQ(bare.Calculate("Mean", args), 1);
  // NoValue is checked as infinite here.
  for (double value : output) EXPECT_TRUE(std::isinf(value));
}

TEST(SolverDriver, FailureReloadsThePlugin) {
  KSolverDriver driver;
  ASSERT_EQ(driver.Bind(Plugin("TestSingleSolver").c_str()), 1);
  double output[1] = {};
  KSolverCalcArgs args;
  // With a1 at 99 the test plug-in returns INT32_MIN, which triggers the reload; the path and
  // solver count are unchanged afterwards.
  args.a1 = 99;
  args.numSeries = 1;
  args.inputLen = 1;
  args.output = output;
  EXPECT_EQ(driver.Calculate("Mean", args), INT32_MIN);
  EXPECT_STREQ(driver.GetPath(), Plugin("TestSingleSolver").c_str());
  EXPECT_EQ(driver.NumSolvers(), 1);
  // A failed Bind leaves the driver empty, so Reload then has no path and gives 0.
  EXPECT_EQ(driver.Bind("/nonexistent.so"), 0);
  EXPECT_EQ(driver.NumSolvers(), 0);
  EXPECT_EQ(driver.Reload(), 0);
}

TEST(SolverManager, SkipSettingsRoundTripThroughXml) {
  KSolverManager manager;
  manager.LoadDll(Plugin("TestNotASolver").c_str());
  manager.LoadDll("/nowhere/a.so");
  tinyxml2::XMLDocument document;
  tinyxml2::XMLElement* root = document.NewElement("Settings");
  document.InsertFirstChild(root);
  root->InsertNewChildElement("SkipDLL")->InsertNewChildElement("Old");
  ASSERT_EQ(manager.WriteSettings(root), 1);

  const tinyxml2::XMLElement* skip = root->FirstChildElement("SkipDLL");
  ASSERT_NE(skip, nullptr);
  EXPECT_EQ(skip->FirstChildElement("Old"), nullptr);
  int paths = 0;
  for (auto* child = skip->FirstChildElement("Path"); child; child = child->NextSiblingElement("Path")) ++paths;
  // One path for the non-solver plug-in and one for /nowhere/a.so, which fails dlopen.
  EXPECT_EQ(paths, 2);

  KSolverManager restored;
  ASSERT_EQ(restored.ReadSettings(root), 1);
  EXPECT_EQ(restored.SkipSet(), manager.SkipSet());
}

}  // namespace
