// Feeds a parsed record to the document layout readers as a form's layout folder: none may crash, hang,
// create a folder or give a value outside its range.
#include "KFolder.h"
#include "KRecordFormat.h"
#include "ShellDocLayout.h"
#include "TableDocLayout.h"
#include "ViewPlacementLayout.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KFolder layout;
  if (!ParseRecord(reinterpret_cast<const char*>(data), size, layout)) return 0;
  const std::string before = SerializeRecord(layout);
  if (const auto placements = ReadViewPlacements(layout, 4)) {
    if (placements->size() > 4) std::abort();
    for (const auto& placement : *placements)
      if (placement) PlaceInArea(placement->normalPosition, 1024, 768);
  }
  const TableViewLayout table = ReadTableViewLayout(layout);
  if (table.titleHeight && (*table.titleHeight < 1 || *table.titleHeight > 500)) std::abort();
  if (table.activeCell && (table.activeCell->row < 0 || table.activeCell->column < 0)) std::abort();
  ReadShellViewLayout(layout);
  if (SerializeRecord(layout) != before) std::abort();
  return 0;
}
