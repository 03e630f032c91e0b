// Why a model file could not be loaded or saved, in words for the message box: what the file
// system says of the path first, then the status text the engine left, then a general reason.
#pragma once

#include <string>

// engineText: the engine's status text after the failure (null or empty when it left none).
std::string LoadProblem(const std::string& path, const char* engineText);
std::string SaveProblem(const std::string& path, const char* engineText);
// "<headline>\n\n\"<path>\"\n<reason>": the message of a failed load or save.
std::string ModelFileMessage(const char* headline, const std::string& path, const std::string& reason);
