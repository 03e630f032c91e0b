#include "workbench/shell/KDocument.h"

#include "engine/store/KFolder.h"
#include "workbench/shell/FramePlacement.h"

#include <QWidget>

#include <vector>

KDocument::KDocument() = default;

KDocument::~KDocument() = default;

bool KDocument::WriteLayout(KFolder* folder) {
  if (!folder) return false;
  std::vector<WindowPlacement> placements;
  for (VView* view : Views()) {
    WindowPlacement placement;
    if (auto* widget = dynamic_cast<QWidget*>(view)) GetFramePlacement(*widget, placement);
    placements.push_back(placement);
  }
  WriteViewPlacements(*folder, placements);
  return true;
}

bool KDocument::ReadLayout(KFolder* folder) {
  if (!folder) return false;
  // Only the document's own views are placed, whatever count the layout claims; a damaged placement
  // leaves its frame as it is.
  const std::vector<VView*> views = Views();
  const auto placements = ReadViewPlacements(*folder, static_cast<int>(views.size()));
  if (!placements) return false;
  for (std::size_t i = 0; i < placements->size(); ++i)
    if (auto* widget = dynamic_cast<QWidget*>(views[i]); widget && (*placements)[i])
      SetFramePlacement(*widget, *(*placements)[i]);
  return true;
}
