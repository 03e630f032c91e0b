// The shared bodies of the exports of a driver with one server, whose name is not looked at unless
// the driver says so. A driver derives
//   struct MyExports : NvSingleServerExports<MyExports> {
//     static constexpr const char* kServerName = "My";
//     static MyServer* TheServer();   // the module's server, or null
//   };
// hides any function whose answer is its own, and defines its exports with NvExportMacros.h.
// The lookups below the server and the forwarding to one object come from NvExportForwarding (its
// lookups a driver may hide too); here are the one server, the names and the comments, kept per
// table. FindServer (server) gives TheServer() whatever the name.
#pragma once

#include <string>

#include "drivers/framework/core/NvExportForwarding.h"
#include "drivers/framework/core/NvExportGuard.h"
#include "platform/registry/ModuleFile.h"

template <class Derived>
struct NvSingleServerExports : NvExportForwarding<Derived> {
  static constexpr int kMaxName = 260;

  static auto* FindServer(const char*) { return Derived::TheServer(); }

  // ---- Module and server ----
  static const char* ModuleName() {
    static const std::string title = nvreg::CurrentModuleTitle();
    return title.c_str();
  }
  static int MaxServerName() { return kMaxName; }
  static int NumServers() { return 1; }
  static int GetServerName(int index, char* name, int size) {
    return NvCopyName(name, size, index == 0 ? Derived::kServerName : nullptr);
  }

  // ---- Databases ----
  static int MaxDatabaseName(const char*) { return kMaxName; }
  static int NumDatabases(const char* server) {
    auto* s = Derived::FindServer(server);
    return s ? s->NumDatabases() : 0;
  }
  static int GetDatabaseName(const char* server, int index, char* name, int size) {
    auto* s = Derived::FindServer(server);
    const std::string* text = s ? s->DatabaseName(index) : nullptr;
    return NvCopyName(name, size, text ? text->c_str() : nullptr);
  }

  // ---- Tables ----
  static int MaxTableName(const char*, const char*) { return kMaxName; }
  static int NumTables(const char* server, const char* database) {
    auto* d = Derived::FindDatabase(server, database);
    return d ? d->NumTables() : -1;
  }
  static int GetTableName(const char* server, const char* database, int index, char* name, int size) {
    auto* d = Derived::FindDatabase(server, database);
    const bool valid = d && index >= 0 && index < d->NumTables();
    return NvCopyName(name, size, valid ? d->TableAt(index).Name().c_str() : nullptr);
  }

  // ---- Columns ----
  static int MaxColumnName(const char*, const char*, const char*) { return kMaxName; }

  // ---- Comments, each table its own ----
  static int MaxCommentText(const char*, const char*, const char*) { return kMaxName; }
  static int NumComments(const char* s, const char* d, const char* t) {
    auto* table = Derived::FindTable(s, d, t);
    return table ? table->NumComments() : 0;
  }
  static int GetCommentName(const char* s, const char* d, const char* t, int index, char* name, int size) {
    auto* table = Derived::FindTable(s, d, t);
    return NvCopyName(name, size, table ? table->GetCommentName(index) : nullptr);
  }
  static int GetCommentText(const char* s, const char* d, const char* t, const char* comment, char* text, int size) {
    auto* table = Derived::FindTable(s, d, t);
    return NvCopyName(text, size, table ? table->GetComment(comment) : nullptr);
  }
};
