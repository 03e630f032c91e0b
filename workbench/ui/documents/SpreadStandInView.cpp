/*
 * Builds the empty grid at construction by running OnInitialUpdate.
 */
#include "workbench/ui/documents/SpreadStandInView.h"

SpreadStandInView::SpreadStandInView(QWidget* parent) : VSpreadView(parent) { OnInitialUpdate(); }
