// Feeds arbitrary records to the layout reader: every plan it makes holds only checked values.
#include "KFolder.h"
#include "KRecordFormat.h"
#include "LayoutRecord.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KFolder root;
  ParseRecord(reinterpret_cast<const char*>(data), size, root);
  KFolderSlot* layout = root.Find("Layout");
  if (!layout || !layout->folder) return 0;
  const std::string before = SerializeRecord(root);
  const auto plan = ReadLayoutPlan(*layout->folder);
  if (plan) {
    for (const LayoutForm& form : plan->forms)
      if (form.type < 0 || form.type > kLayoutMaxDocType || form.id == 0) std::abort();
    if (plan->dockState && (*plan->dockState < 0 || *plan->dockState > kLayoutMaxDockState)) std::abort();
  }
  if (SerializeRecord(root) != before) std::abort();  // reading changes nothing
  return 0;
}
