// A read-only driver that serves one server "Bench" with one database "Big" of 100000 computed
// tables ("T000000" ..), each with a symbol and a frame comment. Nothing is stored.
#include "drivers/framework/core/NvDriverApi.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Every table index runs from 0 to kTables - 1, so the names go from T000000 to T099999.
constexpr int kTables = 100000;

bool Is(const char* text, const char* expected) { return text && std::strcmp(text, expected) == 0; }

// Returns 0 when there is no buffer to write to, else 1. snprintf cuts the text to size - 1
// characters and always ends it with a null, so a size of 4 turns "Bench" into "Ben".
int Copy(char* buffer, int size, const std::string& text) {
  if (!buffer || size < 1) return 0;
  std::snprintf(buffer, size, "%s", text.c_str());
  return 1;
}

// Only names of seven characters that start with 'T' are read. "T000042" gives 42, while "T100000"
// reads as 100000, which is not below kTables, so it gives -1.
int TableIndex(const char* table) {
  int index = -1;
  if (table && table[0] == 'T' && std::strlen(table) == 7 && std::sscanf(table + 1, "%d", &index) == 1)
    return index < kTables ? index : -1;
  return -1;
}

}  // namespace

extern "C" {
NV_DRIVER_API const char* ModuleName(void) { return "BenchTables"; }
NV_DRIVER_API int MaxServerName(void) { return 260; }
NV_DRIVER_API int NumServers(void) { return 1; }
NV_DRIVER_API int GetServerName(int index, char* name, int size) { return index == 0 ? Copy(name, size, "Bench") : 0; }
NV_DRIVER_API int OpenServer(const char* server) { return Is(server, "Bench"); }
NV_DRIVER_API int MaxDatabaseName(const char*) { return 260; }
NV_DRIVER_API int NumDatabases(const char* server) { return Is(server, "Bench") ? 1 : -1; }
NV_DRIVER_API int GetDatabaseName(const char* server, int index, char* name, int size) {
  return Is(server, "Bench") && index == 0 ? Copy(name, size, "Big") : 0;
}
NV_DRIVER_API int OpenDatabase(const char* server, const char* database) {
  return Is(server, "Bench") && Is(database, "Big");
}
NV_DRIVER_API int MaxTableName(const char*, const char*) { return 35; }
NV_DRIVER_API int NumTables(const char* server, const char* database) {
  return OpenDatabase(server, database) ? kTables : -1;
}
NV_DRIVER_API int GetTableName(const char* server, const char* database, int index, char* name, int size) {
  // The name is formatted before the checks. Sixteen characters hold "T" and any int, negatives
  // included.
  char text[16];
  std::snprintf(text, sizeof text, "T%06d", index);
  return OpenDatabase(server, database) && index >= 0 && index < kTables ? Copy(name, size, text) : 0;
}
NV_DRIVER_API int NumColumns(const char* server, const char* database, const char* table) {
  // Every known table reports the same five columns. An unknown table, server or database gives
  // -1.
  return OpenDatabase(server, database) && TableIndex(table) >= 0 ? 5 : -1;
}
NV_DRIVER_API int MaxCommentText(const char*, const char*, const char*) { return 260; }
NV_DRIVER_API int GetCommentText(const char* server, const char* database, const char* table, const char* comment,
                                 char* text, int size) {
  const int index = TableIndex(table);
  if (!OpenDatabase(server, database) || index < 0) return 0;
  if (Is(comment, "Symbol")) return Copy(text, size, "S" + std::to_string(index));
  if (Is(comment, "Frame")) return Copy(text, size, "Day");
  // Any other comment name still succeeds, with empty text.
  return Copy(text, size, "");
}
}
