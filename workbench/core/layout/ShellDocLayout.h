// What the model-tree document keeps after the views' placements: "ActiveNode", the low 32 bits of the
// selected item's model id, and "IsExpanded", whether that item was expanded.
#pragma once

#include <cstdint>
#include <optional>

class KFolder;

struct ShellViewLayout {
  std::optional<std::uint32_t> activeNode;
  bool expanded = true;  // also when the file is missing
};

ShellViewLayout ReadShellViewLayout(const KFolder& formLayout);
// Writes both entries; the active node only as its low 32 bits.
void WriteShellViewLayout(KFolder& formLayout, std::uint64_t activeNode, bool expanded);
