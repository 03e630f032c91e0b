// The test driver's exports: the whole driver interface, or with NV_TESTDRV_READ_ONLY only the
// reading and navigation functions that the read-only drivers export.
#include <string>

#include "drivers/framework/core/NvDriverExports.h"
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/testdrv/TestStore.h"
#include "libs/dialog/NvDialog.h"

namespace {

struct TestExports : NvDriverExports<TestExports, TestServer> {
  // Every call that reaches a server, database or table passes here.
  static NvNameObjPtrMap<TestServer>* ServerMap() {
    TestDriverLog("call");
    return &TestServers();
  }
  static int MaxServerName() { return TestDriverLog("call"), 260; }
  static int MaxDatabaseName(const char*) { return TestDriverLog("call"), 260; }
  static int MaxTableName(const char*, const char*) { return TestDriverLog("call"), 35; }
  static int MaxColumnName(const char*, const char*, const char*) { return TestDriverLog("call"), 30; }
  static int MaxCommentText(const char*, const char*, const char*) { return TestDriverLog("call"), 260; }

  // Asks for the name of a database of the server.
  static int OpenDatabaseDlg(void* owner, const char* server, char* database, int size) {
    if (!database || size < 1 || !FindServer(server)) return 0;
    std::string answer(database);
    answer.resize(260);
    if (!GetStringDlg(owner, "Open Database", "Database name:", answer.data(), 260)) return 0;
    if (!FindDatabase(server, answer.c_str())) return 0;
    return NvCopyName(database, size, answer.c_str());
  }

  // Each close of a table is logged; a table whose "TestRefuse" lists "CloseTable" answers 0, as a
  // driver that could not save the table.
  static int CloseTable(const char* s, const char* d, const char* t) {
    if (t) TestDriverLog(std::string("CloseTable ") + t);
    TestTable* table = FindTable(s, d, t);
    if (table && table->Refuses("CloseTable")) return 0;
    return NvDriverExports<TestExports, TestServer>::CloseTable(s, d, t);
  }

  static int GetComments(const char* s, const char* d, const char* series, const char* comments, char* text, int size) {
    TestDatabase* database = FindDatabase(s, d);
    std::string result;
    bool ok = database && database->GetComments(series, comments, result);
    return NvCopyName(text, size, ok ? result.c_str() : nullptr);
  }
  static int SetComments(const char* s, const char* d, const char* series, const char* comments, const char* text) {
    TestDatabase* database = FindDatabase(s, d);
    return database && text ? database->SetComments(series, comments, text) : 0;
  }
};

}  // namespace

NV_EXPORT_READ_INTERFACE(TestExports)
#ifndef NV_TESTDRV_READ_ONLY
NV_EXPORT_WRITE_INTERFACE(TestExports)
NV_EXPORT_GET_DATA(TestExports)
NV_EXPORT_SET_DATA(TestExports)
NV_EXPORT_COMMENT_LISTS(TestExports)
#endif
