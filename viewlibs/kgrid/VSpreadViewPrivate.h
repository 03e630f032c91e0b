#pragma once

// What the source files of VSpreadView share beyond its public header.

#include "viewlibs/kgrid/VSpreadView.h"
#include "viewlibs/kgrid/core/GridStore.h"

#include <QPageLayout>

#include <algorithm>

struct VSpreadView::PrintSettings {
  QPageLayout layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                     QPageLayout::Millimeter};
};

namespace kgrid {

// The range between two corners given in any order.
inline Range Cells(int top, int left, int bottom, int right) {
  return Range{std::min(top, bottom), std::min(left, right), std::max(top, bottom), std::max(left, right)};
}

}  // namespace kgrid
