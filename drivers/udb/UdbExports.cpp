// The exports of the Universal Database driver: the generic export layer over its one server "Udb",
// whose name is never compared, the new-database prompt and the comment lists.
#include "drivers/framework/core/NvDriverExports.h"
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/framework/core/NvNameQueue.h"
#include "drivers/framework/odbc/NvTimeSeriesComments.h"
#include "drivers/udb/CUdbApp.h"
#include "libs/dialog/NvDialog.h"

#include <cctype>
#include <string>

namespace {

constexpr const char* kServerName = "Udb";

struct UdbExports : NvDriverExports<UdbExports, NvUdbServer> {
  static NvNameObjPtrMap<NvUdbServer>* ServerMap() { return nullptr; }
  static NvUdbServer* FindServer(const char*) { return &TheUdbApp().Server(); }
  static NvUdbDB* FindDatabase(const char* server, const char* database) {
    return server && database ? TheUdbApp().Server().Find(database) : nullptr;
  }

  static int NumServers() { return 1; }
  // Comment buffers as long as the comments table's fields hold, with the terminator.
  static int MaxCommentText(const char*, const char*, const char*) { return NvTimeSeriesComments::kCommentWidth + 1; }
  static int GetServerName(int index, char* name, int size) {
    return index == 0 ? NvCopyName(name, size, kServerName) : 0;
  }
  static int NumDatabases(const char*) { return TheUdbApp().Server().NumDatabases(); }
  static int GetDatabaseName(const char*, int index, char* name, int size) {
    const std::string* database = TheUdbApp().Server().DatabaseName(index);
    return NvCopyName(name, size, database ? database->c_str() : nullptr);
  }

  // Asks for the name of a new database; the buffer (260 bytes) receives it in upper case.
  static int OpenDatabaseDlg(void* owner, const char* server, char* database, int size) {
    if (!database || !server) return 1;
    char name[260] = "";
    if (!GetStringDlg(owner, "New database", "Please enter the name of the new database (8 char max.)", name,
                      int(sizeof name)))
      return 0;
    for (char* c = name; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
    return NvCopyName(database, size, name);
  }
};

// The open-table queue closes through this driver's own CloseTable.
void CloseQueuedTable(const char* database, const char* table) { UdbExports::CloseTable(kServerName, database, table); }
[[maybe_unused]] const bool closerSet = (SetOpenTableCloser(&CloseQueuedTable), true);

}  // namespace

NV_EXPORT_READ_INTERFACE(UdbExports)
NV_EXPORT_WRITE_INTERFACE(UdbExports)
NV_EXPORT_COMMENT_LISTS(UdbExports)
