// Checked reads and plain writes of the small fixed-size files of a document's layout folder. A layout
// comes from a model file, so every value is outside input: a file that is absent, is a folder or is too
// short reads as nothing, and reading never creates or changes anything.
#pragma once

#include <cstdint>
#include <optional>

class KFolder;

// The first count little-endian int32 values of the file; false (values untouched) when it has fewer.
bool ReadLayoutInts(const KFolder& folder, const char* name, std::int32_t* values, int count);
std::optional<std::int32_t> ReadLayoutInt(const KFolder& folder, const char* name);
// The first count bytes of the file, each true when not 0.
bool ReadLayoutBools(const KFolder& folder, const char* name, bool* values, int count);
std::optional<bool> ReadLayoutBool(const KFolder& folder, const char* name);
// The child folder of that name, or null; never created.
const KFolder* FindLayoutFolder(const KFolder& folder, const char* name);

// Replace the file of that name by the values.
void WriteLayoutInts(KFolder& folder, const char* name, const std::int32_t* values, int count);
void WriteLayoutBools(KFolder& folder, const char* name, const bool* values, int count);
