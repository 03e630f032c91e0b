// Feeds arbitrary records to the layout reader and each form's layout to the document layout readers:
// every plan and value they make is checked, and reading changes nothing.
#include "engine/store/KFolder.h"
#include "engine/store/KRecordFormat.h"
#include "workbench/core/LayoutRecord.h"
#include "workbench/core/layout/ShellDocLayout.h"
#include "workbench/core/layout/TableDocLayout.h"
#include "workbench/core/layout/ViewPlacementLayout.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The documents' own readers on a form's layout, for a document of four views.
void CheckFormLayout(const KFolder& formLayout) {
  if (const auto placements = ReadViewPlacements(formLayout, 4)) {
    if (placements->size() > 4) std::abort();
    for (const auto& placement : *placements)
      if (placement) PlaceInArea(placement->normalPosition, 1024, 768);
  }
  const TableViewLayout table = ReadTableViewLayout(formLayout);
  if (table.titleHeight && (*table.titleHeight < 1 || *table.titleHeight > 500)) std::abort();
  if (table.activeCell && (table.activeCell->row < 0 || table.activeCell->column < 0)) std::abort();
  ReadShellViewLayout(formLayout);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KFolder root;
  ParseRecord(reinterpret_cast<const char*>(data), size, root);
  KFolderSlot* layout = root.Find("Layout");
  if (!layout || !layout->folder) return 0;
  const std::string before = SerializeRecord(root);
  const auto plan = ReadLayoutPlan(*layout->folder);
  if (plan) {
    for (const LayoutForm& form : plan->forms) {
      if (form.type < 0 || form.type > kLayoutMaxDocType || form.id == 0) std::abort();
      if (form.formLayout) CheckFormLayout(*form.formLayout);
    }
    if (plan->dockState && (*plan->dockState < 0 || *plan->dockState > kLayoutMaxDockState)) std::abort();
  }
  if (SerializeRecord(root) != before) std::abort();  // reading changes nothing
  return 0;
}
