/*
 * Builds the text shown when a model file cannot be loaded or saved. Each check looks at the file
 * system for a likely cause, in order, and stops at the first that applies; only when none does is
 * the engine's text used, or a general reason when the engine gave none. ModelFileMessage joins a
 * headline, the quoted path and that reason.
 */
#include "workbench/core/ModelFileProblem.h"

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// An empty or null engine text falls back to the given reason.
std::string EngineReason(const char* engineText, const char* otherwise) {
  return engineText && *engineText ? std::string("The program reported: ") + engineText : otherwise;
}

}  // namespace

std::string LoadProblem(const std::string& path, const char* engineText) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return "The file does not exist.";
  if (fs::is_directory(status)) return "This is a folder, not a model file.";
  if (!fs::is_regular_file(status)) return "This is not a regular file.";
  if (::access(path.c_str(), R_OK) != 0) return "You may not read this file.";
  // A size of 0 counts only when the size could be read; a failure to read it goes on to the
  // engine's reason.
  if (fs::file_size(path, error) == 0 && !error) return "The file is empty.";
  return EngineReason(engineText, "The file is not a Kestrix model file, or it is damaged.");
}

std::string SaveProblem(const std::string& path, const char* engineText) {
  std::error_code error;
  const fs::path target(path);
  // A bare file name lies in the current folder, so "rates.kmf" is checked against ".".
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, error)) return "The folder " + folder.string() + " does not exist.";
  const fs::file_status status = fs::status(target, error);
  if (fs::is_directory(status)) return "This is a folder, not a model file.";
  if (fs::exists(status) && ::access(path.c_str(), W_OK) != 0) return "You may not write this file.";
  // A file that does not exist yet needs write access to its folder, while an existing one needs
  // it to the file itself.
  if (!fs::exists(status) && ::access(folder.c_str(), W_OK) != 0) return "You may not write in this folder.";
  return EngineReason(engineText, "The file could not be written (is the disk full?).");
}

std::string ModelFileMessage(const char* headline, const std::string& path, const std::string& reason) {
  return std::string(headline) + "\n\n\"" + path + "\"\n" + reason;
}
