/*
 * Turns icon names and the core's numeric resource ids into SVG icons from the ":/icons" resource
 * tree. ResourceIcon only chooses a name for an id and asks ExplorerIcon, which loads each icon
 * once and serves it from a cache afterwards.
 */
#include "explorer/ui/ResourceIcons.h"

#include <QFile>
#include <QHash>

QIcon ExplorerIcon(const char* name) {
  // Cache keyed by resource path. A name whose file does not exist is stored as a null icon, so
  // the existence check runs once per name.
  static QHash<QString, QIcon> icons;
  const QString file = QString(":/icons/%1.svg").arg(name);
  auto it = icons.find(file);
  if (it == icons.end()) it = icons.insert(file, QFile::exists(file) ? QIcon(file) : QIcon());
  return *it;
}

QIcon ResourceIcon(int id) {
  // Any id not listed, including an unknown kind of server, gets the generic "server" icon.
  switch (id) {
    case 137:
      return ExplorerIcon("database");
    case 138:
      return ExplorerIcon("database-open");
    case 142:
      return ExplorerIcon("server-access");
    case 143:
      return ExplorerIcon("server-csv");
    case 144:
      return ExplorerIcon("server-udb");
    case 145:
      return ExplorerIcon("server-excel");
    case 146:
      return ExplorerIcon("server-sqlserver");
    case 147:
      return ExplorerIcon("server-odbc");
    case 148:
      return ExplorerIcon("server-oracle");
    case 149:
      return ExplorerIcon("server-yahoo");
    case 1000:
      return ExplorerIcon("server-metastock");
    case 6000:
      return ExplorerIcon("server-quotesplus");
    case 6001:
      return ExplorerIcon("server-telechart");
    case 128:
      return ExplorerIcon("app");
    default:
      return ExplorerIcon("server");
  }
}
