// The workbench's own icons: SVG drawings in workbench/ui/icons/svg, with the explorer's drawings of the
// editing, zoom and help commands, drawn sharp at any size.
#pragma once

#include <QIcon>

// The icon of that name (the file name without ".svg"); a null icon when there is none.
QIcon WorkbenchIcon(const char* name);

// The model tree's image of index 0, 2, 4 or 6 (root, series, step, part); null for another index.
QIcon TreeImage(int index);
