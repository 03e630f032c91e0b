#include "SpreadStandInView.h"

SpreadStandInView::SpreadStandInView(QWidget* parent) : VSpreadView(parent) { OnInitialUpdate(); }
