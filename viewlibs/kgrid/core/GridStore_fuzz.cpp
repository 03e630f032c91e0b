// Arbitrary bytes as the outside texts the grid reads: number formats, typed numbers and the
// tab-separated lines of a paste, which must undo to the grid it found.

#include "viewlibs/kgrid/core/CellNumber.h"
#include "viewlibs/kgrid/core/GridStore.h"
#include "viewlibs/kgrid/core/NumberFormat.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const kgrid::NumberFormat format = kgrid::ParseNumberFormat(text);
  if (kgrid::ParseNumberFormat(kgrid::NumberFormatText(format)) != format)
    __builtin_trap();  // every reported format must set itself

  double whole = 0;
  kgrid::ReadWholeNumber(text, whole);
  const double value = kgrid::ReadNumber(text);
  if (kgrid::NumberText(value).empty()) __builtin_trap();

  kgrid::GridStore grid;
  grid.SetRowCount(4);
  grid.SetColCount(3);
  grid.ApplyStyle({2, 2, 2, 2}, [](kgrid::CellStyle& s) { s.editable = false; });
  grid.Paste(1, 1, text);
  grid.Undo();
  for (int r = 0; r <= 4; ++r)
    for (int c = 0; c <= 3; ++c)
      if (!grid.Text(r, c).empty()) __builtin_trap();
  grid.Redo();
  return 0;
}
