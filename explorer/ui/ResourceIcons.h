#pragma once

#include <QIcon>

// Icons of the explorer, addressed by the resource ids that the core uses (ServerIcon, the tree's
// database images): 128 the program, 137/138 a database and a selected database, 142.. the kinds
// of server.
QIcon ResourceIcon(int id);

// A rounded badge with a short label, for kinds of server and commands without a standard icon.
QIcon Badge(const QString& label, QColor colour);
