#pragma once

#include <QIcon>

// The explorer's own icons: SVG drawings in explorer/icons, drawn sharp at any size and pixel ratio.

// The icon of that file name (without ".svg"); null when there is none.
QIcon ExplorerIcon(const char* name);

// Icons addressed by the resource ids that the core uses (ServerIcon, the tree's database images):
// 128 the program, 137/138 a database and a selected database, 142.. the kinds of server.
QIcon ResourceIcon(int id);
