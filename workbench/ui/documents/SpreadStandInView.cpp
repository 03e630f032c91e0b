#include "SpreadStandInView.h"

SpreadStandInView::SpreadStandInView(QWidget* parent) : VSpreadView(parent) { OnInitialUpdate(); }

QWidget* CreateSpreadStandInClient(VIdDocument& document) {
  auto* view = new SpreadStandInView;
  document.AddView(view);
  return view;
}
