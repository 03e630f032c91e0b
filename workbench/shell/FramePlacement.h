// The placement of a document frame (an MDI sub-window or a dock widget) as the layout keeps it: show
// code, minimised and maximised positions and the normal rectangle (ViewPlacementLayout.h).
#pragma once

#include "workbench/core/layout/ViewPlacementLayout.h"

class QWidget;

// The placement of the frame around widget; false outside a frame.
bool GetFramePlacement(const QWidget& widget, WindowPlacement& placement);
// Applies a placement to the frame around widget: the normal rectangle when it lies on the MDI area
// (a damaged one leaves the frame where it is), then minimised or maximised. False outside a frame.
bool SetFramePlacement(QWidget& widget, const WindowPlacement& placement);
