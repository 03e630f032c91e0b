// Any text parses into a table whose formatted form parses back into the same table.
#include "drivers/framework/odbc/NvTextTable.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  NvTextTable table;
  table.Parse(text.c_str(), '\n', ',');
  const std::string formatted = table.Format('\n', ',');
  NvTextTable again;
  again.Parse(formatted.c_str(), '\n', ',');
  if (again.Rows() != table.Rows() || again.Columns() != table.Columns()) std::abort();
  for (std::size_t r = 0; r < table.Rows(); ++r)
    for (std::size_t c = 0; c < table.Columns(); ++c)
      if (again.Cell(r, c) != table.Cell(r, c)) std::abort();
  return 0;
}
