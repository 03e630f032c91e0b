/*
 * Turns the workbench's arguments into a CommandLine. Each argument is lower-cased for comparing:
 * the four automation spellings set the flag, any other argument starting with "-" asks for the
 * usage text, and any other non-empty argument becomes the file, joined to the current folder when
 * relative and lexically normalised. A later file argument replaces an earlier one.
 */
#include "workbench/core/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::string& currentFolder) {
  CommandLine line;
  for (const std::string& argument : arguments) {
    const std::string flag = Lower(argument);
    if (flag == "/embedding" || flag == "-embedding" || flag == "/automation" || flag == "-automation") {
      line.automation = true;
    } else if (!argument.empty() && argument[0] == '-') {
      line.showUsage = true;
      const bool help = flag == "-h" || flag == "--help" || flag == "-help" || flag == "-?";
      // A help flag leaves the exit code at 0, while any unknown option sets it to 2, and a later
      // help flag does not reset it.
      if (!help) line.usageExitCode = 2;
    } else if (!argument.empty()) {
      // A path may start with a slash: only the two switches above are read as such.
      std::filesystem::path path(argument);
      if (path.is_relative()) path = std::filesystem::path(currentFolder) / path;
      line.file = path.lexically_normal().string();
    }
  }
  return line;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " [model-file]\n"
         "Opens the model file (.kmf), or a new model when none is named.\n"
         "\n"
         "  /Automation, /Embedding  started by an automation client: no splash, no tip of the day\n"
         "  -h, --help               show this text\n";
}
