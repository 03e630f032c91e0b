#pragma once

#include <functional>

class QScrollBar;

// How a chart view's time scroll bar moves the view's window of points.
struct TimeScrolling {
  std::function<int()> window;            // the points shown: a click on the track moves by as many
  std::function<int()> position;          // where the window ends, which the box shows after any action
  std::function<void(int delta)> scroll;  // moves the window by delta points
};

// Makes bar a chart view's time scroll bar, named "scroll" and hidden until the view shows it: a
// click on an arrow moves the window by one point, a click on the track by a window, and dragging
// the box (or its menu's edges and "Scroll here") moves the window's end to where the box is.
void SetUpTimeScrollBar(QScrollBar& bar, TimeScrolling scrolling);
