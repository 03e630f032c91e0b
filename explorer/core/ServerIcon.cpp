#include "explorer/core/ServerIcon.h"

#include <cstring>

int ServerIcon(const char* name) {
  struct Kind {
    const char* text;
    int icon;
  };
  // Tried in this order: "SQL Server" must win over "ODBC" names that contain both, and so on.
  static constexpr Kind kinds[] = {
      {"Access", 142},      {"CSV", 143},        {"Udb", 144},   {"Excel", 145},
      {"MetaStock", 1000},  {"SQL Server", 146}, {"ODBC", 147},  {"Oracle", 148},
      {"QuotesPlus", 6000}, {"TeleChart", 6001}, {"Yahoo", 149},
  };
  if (name)
    for (const Kind& kind : kinds)
      if (std::strstr(name, kind.text)) return kind.icon;
  return 128;
}
