#pragma once
// Test helper: looks for a line of the engine log that ends in the given message. Tests run in
// the build's bin folder, where the engine writes its log.

#include <fstream>
#include <string>

inline bool LogHasLine(const std::string& message) {
  std::ifstream log("log.txt");
  std::string line, wanted = " - " + message;
  while (std::getline(log, line))
    if (line.size() >= wanted.size() && line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0)
      return true;
  return false;
}
