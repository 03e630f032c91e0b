// Digests of the model files this program saved last (path, size, modification time and a fast checksum
// of the bytes), kept in one small file beside the user's state. A file that still matches its digest
// is byte for byte what a committed save wrote, so opening it needs no full check of its pages.
#pragma once

#include <string>

// Remembers the file at path as just saved. Failing to keep the digest only costs a full check later.
void RememberSavedFile(const std::string& path);
// True when the file at path is unchanged since this program last saved it.
bool IsUnchangedSinceSave(const std::string& path);
