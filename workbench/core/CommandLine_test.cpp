/*
 * Checks ParseCommandLine on a table of argument lists, with "/home/user" as the current folder:
 * switches in either case and prefix, relative and absolute files, help versus unknown options,
 * and a file still taken after "-h".
 */
#include "workbench/core/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineTest, SwitchesFilesAndOptions) {
  const struct {
    std::vector<std::string> arguments;
    bool automation;
    std::string file;
    bool usage;
    int code;
  } cases[] = {
      {{}, false, "", false, 0},
      {{"/Automation"}, true, "", false, 0},
      {{"-EMBEDDING", "rates.kmf"}, true, "/home/user/rates.kmf", false, 0},
      {{"../models/./rates.kmf"}, false, "/home/models/rates.kmf", false, 0},
      {{"/data/rates.kmf"}, false, "/data/rates.kmf", false, 0},
      {{"--help"}, false, "", true, 0},
      {{"-h", "rates.kmf"}, false, "/home/user/rates.kmf", true, 0},
      {{"--verbose"}, false, "", true, 2},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments, "/home/user");
    const std::string label = c.arguments.empty() ? "(none)" : c.arguments.front();
    EXPECT_EQ(line.automation, c.automation) << label;
    EXPECT_EQ(line.file, c.file) << label;
    EXPECT_EQ(line.showUsage, c.usage) << label;
    EXPECT_EQ(line.usageExitCode, c.code) << label;
  }
  // rfind from position 0 tests only that the text starts with this line.
  EXPECT_EQ(UsageText("Kestrix").rfind("Usage: Kestrix [model-file]\n", 0), 0u);
}

}  // namespace
