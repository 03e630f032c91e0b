// The chart and description views as tabs of the model frame: each becomes a view of the model
// document (refreshed with it, reached by the commands of the active view), the description names its
// tab and the document's title, and a model link opens that model's tab.
#pragma once

#include <cstdint>
#include <functional>

// Opens tab `tab` of the model document of id; false when it cannot be opened.
using ShowModelViewFn = std::function<bool(std::uint64_t id, int tab)>;

// Registers the chart and description factories of the model frame's tabs, over the engine state
// that is current when a tab is made.
void RegisterModelViewTabs(ShowModelViewFn showModelView);
