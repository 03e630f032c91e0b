// The workbench's command line: "/Embedding" and "/Automation" (also with "-") start it for an
// automation client, without splash and tip; one other argument names a model file. Any other
// option (an argument starting with "-") asks for the usage text.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  bool automation = false;
  std::string file;  // absolute; empty when none was named
  bool showUsage = false;
  int usageExitCode = 0;  // 0 for a request of help, 2 for an unknown option
};

// arguments: without the program's name. currentFolder: where a relative file name lies.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::string& currentFolder);
// The usage text, ending in a line feed.
std::string UsageText(const std::string& program);
