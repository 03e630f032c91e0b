/*
 * Loads SVG icons from the :/workbench/icons resource path and caches each one by path, including
 * a null icon for a missing file, so each file is checked only once. TreeImage maps the tree's
 * even indexes 0 to 6 to named icons.
 */
#include "workbench/ui/icons/WorkbenchIcons.h"

#include <QFile>
#include <QHash>

QIcon WorkbenchIcon(const char* name) {
  static QHash<QString, QIcon> icons;
  const QString file = QStringLiteral(":/workbench/icons/%1.svg").arg(QLatin1String(name));
  auto it = icons.find(file);
  if (it == icons.end()) it = icons.insert(file, QFile::exists(file) ? QIcon(file) : QIcon());
  return *it;
}

QIcon TreeImage(int index) {
  switch (index) {
    case 0:
      return WorkbenchIcon("tree-model");
    case 2:
      return WorkbenchIcon("tree-series");
    case 4:
      return WorkbenchIcon("tree-step");
    case 6:
      return WorkbenchIcon("tree-part");
    default:
      return QIcon();
  }
}
