// Which files the layer opens: its own SQLite files, nothing else. Internal.
#pragma once

#include <string>

namespace dao::detail {

// Raises a DaoError unless path is a regular file that starts as an SQLite file with the layer's
// marker. Reads the header only; writes nothing.
void CheckFileHeader(const std::string& path);

}  // namespace dao::detail
