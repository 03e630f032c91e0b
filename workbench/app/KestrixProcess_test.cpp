// The workbench across process exits: a probe process writes a model file and ends without
// closing anything; another one reopens it.
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the probe; its "key=value" lines, and "exit" with its exit code.
std::multimap<std::string, std::string> Probe(const std::string& arguments) {
  const nvtest::CommandResult run =
      nvtest::RunCommand((nvtest::ProgramFolder() / "KestrixTestProbe").string() + " " + arguments);
  std::multimap<std::string, std::string> facts;
  std::istringstream lines(run.output);
  for (std::string text; std::getline(lines, text);) {
    const auto equals = text.find('=');
    if (equals != std::string::npos) facts.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  facts.emplace("exit", std::to_string(run.exitCode));
  return facts;
}

std::string Fact(const std::multimap<std::string, std::string>& facts, const std::string& key) {
  auto found = facts.find(key);
  return found == facts.end() ? "<none>" : found->second;
}

class KestrixProcessTest : public ::testing::Test {
 protected:
  nvtest::TestRegistry registry;  // inherited by the probes
  fs::path folder = nvtest::TestFolder();
};

// Runs the program itself; its standard output, and its exit code in code.
std::string RunKestrix(const std::string& arguments, int& code) {
  nvtest::CommandResult run =
      nvtest::RunCommand((nvtest::ProgramFolder() / "Kestrix").string() + " " + arguments + " 2>/dev/null");
  code = run.exitCode;
  return std::move(run.output);
}

TEST_F(KestrixProcessTest, OptionsGetTheUsageText) {
  int code = -1;
  EXPECT_EQ(RunKestrix("--help", code).rfind("Usage: Kestrix [model-file]", 0), 0u);
  EXPECT_EQ(code, 0);
  EXPECT_NE(RunKestrix("--no-such-option", code).find("--help"), std::string::npos);
  EXPECT_EQ(code, 2);
}

TEST_F(KestrixProcessTest, LayoutSurvivesANewProcess) {
  const std::string file = (folder / "layout.kmf").string();
  ASSERT_EQ(Fact(Probe("layout " + file), "exit"), "0");
  const auto facts = Probe("check " + file);
  EXPECT_EQ(Fact(facts, "exit"), "0");
  EXPECT_EQ(Fact(facts, "inputs"), "1");
  EXPECT_EQ(Fact(facts, "dock"), "3");
  EXPECT_EQ(Fact(facts, "maximized"), "1");
  EXPECT_EQ(Fact(facts, "place"), "15,25,333,222");
  EXPECT_EQ(Fact(facts, "active"), "1");
  EXPECT_EQ(Fact(facts, "documents"), "3");
}

// Every setting differs from what a new table view has, but the frozen title, which a new view has
// too and which the layout keeps all the same.
TEST_F(KestrixProcessTest, ATableLayoutReopensOnTheRealView) {
  const std::string file = (folder / "table.kmf").string();
  ASSERT_EQ(Fact(Probe("table " + file), "exit"), "0");
  const auto facts = Probe("check " + file);
  EXPECT_EQ(Fact(facts, "exit"), "0");
  EXPECT_EQ(Fact(facts, "table_title"), "Series 1");
  EXPECT_EQ(Fact(facts, "table_rows"), "2");
  EXPECT_EQ(Fact(facts, "table_cell"), "4,2");
  EXPECT_EQ(Fact(facts, "table_widths"), "25,12");
  EXPECT_EQ(Fact(facts, "table_title_height"), "44");
  EXPECT_EQ(Fact(facts, "table_frozen"), "1");
  EXPECT_EQ(Fact(facts, "table_headers"), "0,0");
}

TEST_F(KestrixProcessTest, ImportCalculateSaveAndReopenOnTheSampleData) {
  const fs::path sample = folder / "sample";
  fs::copy(SAMPLE_FOLDER, sample);
  const std::string file = (folder / "forecast.kmf").string();
  const auto written = Probe("import " + file + " " + sample.string());
  ASSERT_EQ(Fact(written, "exit"), "0");
  EXPECT_EQ(written.count("message"), 0u) << Fact(written, "message");
  const auto facts = Probe("check " + file);
  EXPECT_EQ(Fact(facts, "exit"), "0");
  EXPECT_EQ(Fact(facts, "inputs"), "4");
  EXPECT_EQ(Fact(facts, "fitted"), "1");
  EXPECT_EQ(facts.count("series"), 4u);
  EXPECT_NE(Fact(facts, "series").find(": "), std::string::npos);  // "<symbol>: <name>"
}

TEST_F(KestrixProcessTest, AnExceptionInAnEventHandlerClosesTheModelFile) {
  const auto facts = Probe("throw " + (folder / "fatal.kmf").string());
  EXPECT_EQ(Fact(facts, "exit"), "0");
  EXPECT_EQ(Fact(facts, "running"), "1");
  EXPECT_EQ(Fact(facts, "store_open"), "0");
  EXPECT_EQ(facts.count("message"), 1u);
}

}  // namespace
