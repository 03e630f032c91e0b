// The model files' type in the registry store's ClassesRoot, as the desktop shell reads it.
#pragma once

#include <string>

// Writes ".kmf" -> fileTypeId ("Kestrix.Model"), the type's name when the key has none yet, and the
// open command "<program> "%1"". The type key's other values (those of the automation server)
// stay as they are. False when the store cannot be written.
bool RegisterModelFileType(const std::string& extension, const std::string& fileTypeId, const std::string& fileTypeName,
                           const std::string& programPath);
