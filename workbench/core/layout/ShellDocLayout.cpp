/*
 * Reads and writes the model-tree document's two layout entries, with a missing IsExpanded reading
 * as true.
 */
#include "workbench/core/layout/ShellDocLayout.h"

#include "engine/store/KFolder.h"
#include "workbench/core/layout/LayoutFiles.h"

ShellViewLayout ReadShellViewLayout(const KFolder& formLayout) {
  ShellViewLayout layout;
  if (const std::optional<std::int32_t> node = ReadLayoutInt(formLayout, "ActiveNode"))
    layout.activeNode = static_cast<std::uint32_t>(*node);
  layout.expanded = ReadLayoutBool(formLayout, "IsExpanded").value_or(true);
  return layout;
}

void WriteShellViewLayout(KFolder& formLayout, std::uint64_t activeNode, bool expanded) {
  // Casting through uint32 keeps the low 32 bits, which are stored as their int32 bit pattern.
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(activeNode));
  WriteLayoutInts(formLayout, "ActiveNode", &low, 1);
  WriteLayoutBools(formLayout, "IsExpanded", &expanded, 1);
}
