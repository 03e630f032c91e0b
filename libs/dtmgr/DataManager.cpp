// The data manager's exports: module management, the driver interface forwarded by server name,
// and the functions beyond it.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "drivers/framework/core/NvExportGuard.h"
#include "libs/dtmgr/ModuleSet.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "libs/dtmgr/TableCopy.h"

namespace {

namespace fs = std::filesystem;

// The folder of the running program; module folders are named below it.
fs::path ProgramFolder() {
  // Reads the /proc/self/exe link; when that fails it falls back to the working directory, and an
  // empty path when that fails too.
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path(error) : exe.parent_path();
}

// Writes only when there is room for the terminator, so a null buffer or a size of 0 is left
// alone.
void EmptyBuffer(char* buffer, int size) {
  if (buffer && size >= 1) buffer[0] = '\0';
}

// Forwards a call to the module of the server, passing the server's name as the module reports
// it. An unknown server, a missing function or an exception gives failure.
template <auto Function, class R, class... Args>
R Forward(R failure, const char* server, Args... args) {
  // NvGuard turns an exception from the lookup or the driver into failure. The driver gets
  // route->name, not the caller's spelling: Find also matches regardless of case, so a caller
  // asking for "local" reaches a driver that listed "Local" under the name "Local".
  return NvGuard(failure, [&]() -> R {
    const ServerRoute* route = Modules().Find(server);
    if (!route) return failure;
    // Picks the driver's entry out of the module's function table through the member pointer; it
    // is null when the module did not export that function.
    auto function = route->module->functions.*Function;
    return function ? function(route->name.c_str(), args...) : failure;
  });
}

// As Forward, for the functions that copy a name or text out: on failure the buffer is emptied
// unless the driver itself ran (it empties it, or leaves it as the interface says).
template <auto Function, class... Args>
int ForwardText(const char* server, char* buffer, int size, Args... args) {
  // The route and the function are checked here, before calling, so an unknown server or an
  // unexported function always empties the buffer. Once the driver is called, the buffer goes
  // after the other arguments: GetTableName(s, d, 2, name, 64) reaches the driver as
  // (name-of-route, d, 2, name, 64).
  const ServerRoute* route = Modules().Find(server);
  if (!route || !(route->module->functions.*Function)) {
    EmptyBuffer(buffer, size);
    return 0;
  }
  return Forward<Function>(0, server, args..., buffer, size);
}

// Gives the pointer to a DriverFunctions member that Forward and ForwardText take as their
// template argument.
#define NV_FN(name) &DriverFunctions::name

// ---- Names handed to the drivers ----

// Not empty, no control characters and shorter than the driver's limit (so never cut short).
bool IsValidName(const char* name, int maxName) {
  // A name needs one character plus its terminator, so a limit below 2 refuses every name. This
  // includes the 0 that the forwarded Max*Name calls give for an unknown server. With a limit of
  // 8, names of up to 7 bytes pass.
  if (!name || !*name || maxName < 2) return false;
  const size_t length = std::strlen(name);
  if (length >= static_cast<size_t>(maxName)) return false;
  // Refuses the C0 control bytes and DEL; bytes of 0x80 and above pass, so UTF-8 names are
  // accepted.
  return std::none_of(name, name + length, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// The buffer is at least 260 bytes even when the driver reports a smaller or zero limit. A failed
// or missing comment gives an empty string, and c_str() cuts the text at its first NUL so the zero
// padding is dropped.
std::string Comment(const char* s, const char* d, const char* t, const char* name) {
  const int size = std::max(MaxCommentText(s, d, t), 260);
  std::string text(size, '\0');
  if (GetCommentText(s, d, t, name, text.data(), size) <= 0) return {};
  return text.c_str();
}

// The exact server name a caller's name routes to, or the name itself when unknown.
std::string RoutedName(const char* server) {
  // Puts differently cased spellings of one server into the same form, so SameTable compares
  // servers as Find routes them; a null server becomes "".
  const ServerRoute* route = Modules().Find(server);
  return route ? route->name : (server ? server : "");
}

// Databases and tables must match exactly, case included, and a null database or table never
// matches anything.
bool SameTable(const char* s1, const char* d1, const char* t1, const char* s2, const char* d2, const char* t2) {
  return d1 && t1 && d2 && t2 && RoutedName(s1) == RoutedName(s2) && std::string_view(d1) == d2 &&
         std::string_view(t1) == t2;
}

// Why the last copy, link or update failed; empty when it succeeded or gave no reason.
std::string g_lastError;

// Answers result, keeping why as the reason of a failure (result below 1).
int Answer(int result, const std::string& why) {
  // g_lastError is one variable for the whole process. Success clears it, and any result below 1
  // stores why, even an empty why, so each call overwrites what the one before it left.
  g_lastError = result > 0 ? std::string() : why;
  return result;
}

}  // namespace

// ---- Modules ----

int OpenModulePath(const char* folder) {
  // The folder is taken below the program's folder; an absolute folder replaces it, as
  // std::filesystem's operator/ does. Load also answers 1 for a module that is already loaded, so
  // reopening a folder still gives 1.
  return NvGuard(0, [&] {
    if (!folder) return 0;
    const fs::path dir = ProgramFolder() / folder;
    std::error_code error;
    std::vector<fs::path> files;
    // The first listing error ends the loop, and the check below then fails the call before
    // anything is loaded.
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
      std::error_code unreadable;  // a dangling link is skipped like any other non-library
      if (it->is_regular_file(unreadable) && it->path().extension() == ".so") files.push_back(it->path());
    }
    if (error) return 0;
    // Sorting fixes the load order, and the order decides which module keeps a server name that
    // two modules report.
    std::sort(files.begin(), files.end());
    int drivers = 0;
    for (const fs::path& file : files) drivers += Modules().Load(file.string());
    return drivers > 0 ? 1 : 0;
  });
}

int CloseModulePath(const char* folder) {
  // Unloads only the modules whose own folder is that folder, not those in its subfolders, and
  // answers how many were removed.
  return NvGuard(0, [&] { return folder ? Modules().UnloadFolder((ProgramFolder() / folder).string()) : 0; });
}

int OpenModule(const char* path) {
  return NvGuard(0, [&] { return path && *path ? Modules().Load(path) : 0; });
}

int CloseModule(const char* path) {
  // A null path unloads every module.
  return NvGuard(0, [&] { return path ? Modules().Unload(path) : Modules().UnloadAll(); });
}

int NumModules(void) { return static_cast<int>(Modules().Modules().size()); }

int MaxModuleName(void) {
  size_t longest = 0;
  for (const auto& m : Modules().Modules()) longest = std::max(longest, m->name.size());
  // One byte is added for the terminator, and the result is never below 260.
  return static_cast<int>(std::max<size_t>(longest + 1, 260));
}

int GetModuleName(int index, char* name, int size) {
  const auto& modules = Modules().Modules();
  const bool known = index >= 0 && index < static_cast<int>(modules.size());
  // The index follows load order: modules are appended, and unloading keeps the order of the rest.
  return NvCopyName(name, size, known ? modules[index]->name.c_str() : nullptr);
}

int GetModulePath(int index, char* path, int size) {
  const auto& modules = Modules().Modules();
  const bool known = index >= 0 && index < static_cast<int>(modules.size());
  return NvCopyName(path, size, known ? modules[index]->path.c_str() : nullptr);
}

// ---- Servers ----

const char* ModuleName(void) { return "NvDtMgr"; }

int MaxServerName(void) {
  int size = 0;
  for (const auto& m : Modules().Modules())
    if (m->functions.MaxServerName) size = std::max(size, NvGuard(0, m->functions.MaxServerName));
  return size;
}

int NumServers(void) { return static_cast<int>(Modules().Servers().size()); }

int GetServerName(int index, char* name, int size) {
  const auto& servers = Modules().Servers();
  const bool known = index >= 0 && index < static_cast<int>(servers.size());
  // Servers are indexed in the order Route found them: module load order first, then each driver's
  // own order, with duplicate names left out.
  return NvCopyName(name, size, known ? servers[index].name.c_str() : nullptr);
}

int OpenServer(const char* s) { return Forward<NV_FN(OpenServer)>(0, s); }
int CloseServer(const char* s) { return Forward<NV_FN(CloseServer)>(0, s); }

// ---- Databases ----

int MaxDatabaseName(const char* s) { return Forward<NV_FN(MaxDatabaseName)>(0, s); }
int NumDatabases(const char* s) { return Forward<NV_FN(NumDatabases)>(0, s); }
int GetDatabaseName(const char* s, int index, char* name, int size) {
  return ForwardText<NV_FN(GetDatabaseName)>(s, name, size, index);
}
int OpenDatabase(const char* s, const char* d) { return Forward<NV_FN(OpenDatabase)>(0, s, d); }
int CloseDatabase(const char* s, const char* d) { return Forward<NV_FN(CloseDatabase)>(0, s, d); }
int CreateDatabase(const char* s, const char* d) {
  // MaxDatabaseName is forwarded as well, so an unknown server gives a limit of 0, the name is
  // refused and the driver is never reached.
  if (!IsValidName(d, MaxDatabaseName(s))) return 0;
  return Forward<NV_FN(CreateDatabase)>(0, s, d);
}
int DeleteDatabase(const char* s, const char* d) { return Forward<NV_FN(DeleteDatabase)>(0, s, d); }

int OpenDatabaseDlg(void* owner, const char* s, char* database, int size) {
  // The driver's chooser; on cancel the buffer stays as it was.
  return NvGuard(0, [&] {
    // Forward is not used here because the driver takes owner before the server name.
    const ServerRoute* route = Modules().Find(s);
    auto function = route ? route->module->functions.OpenDatabaseDlg : nullptr;
    return function ? function(owner, route->name.c_str(), database, size) : 0;
  });
}

// ---- Tables ----

int MaxTableName(const char* s, const char* d) { return Forward<NV_FN(MaxTableName)>(0, s, d); }
// The table calls fail with -1, which a caller can tell apart from a database that has no tables.
int NumTables(const char* s, const char* d) { return Forward<NV_FN(NumTables)>(-1, s, d); }
int GetTableName(const char* s, const char* d, int index, char* name, int size) {
  return ForwardText<NV_FN(GetTableName)>(s, name, size, d, index);
}
int OpenTable(const char* s, const char* d, const char* t) { return Forward<NV_FN(OpenTable)>(-1, s, d, t); }
int CloseTable(const char* s, const char* d, const char* t) { return Forward<NV_FN(CloseTable)>(-1, s, d, t); }
int CreateTable(const char* s, const char* d, const char* t) {
  // A refused name answers 0 while a routing failure answers -1; both are below 1.
  if (!IsValidName(t, MaxTableName(s, d))) return 0;
  return Forward<NV_FN(CreateTable)>(-1, s, d, t);
}
int DeleteTable(const char* s, const char* d, const char* t) { return Forward<NV_FN(DeleteTable)>(-1, s, d, t); }

// ---- Data ----

int GetData(const char* s, const char* d, const char* t, const char* columns, double from, double to, double* block,
            int count) {
  // The data calls fail with 0.
  return Forward<NV_FN(GetData)>(0, s, d, t, columns, from, to, block, count);
}
int SetData(const char* s, const char* d, const char* t, const char* columns, double from, double to, double* block,
            int count) {
  return Forward<NV_FN(SetData)>(0, s, d, t, columns, from, to, block, count);
}
int ReplaceData(const char* s, const char* d, const char* t, const char* columns, double* block, int count) {
  return Forward<NV_FN(ReplaceData)>(0, s, d, t, columns, block, count);
}
double FirstDateTime(const char* s, const char* d, const char* t) {
  // A date that cannot be had is reported as kNvNoDate rather than a number.
  return Forward<NV_FN(FirstDateTime)>(kNvNoDate, s, d, t);
}
double LastDateTime(const char* s, const char* d, const char* t) {
  return Forward<NV_FN(LastDateTime)>(kNvNoDate, s, d, t);
}
int GetDates(const char* s, const char* d, const char* t, double from, double to, double* dates, int count) {
  return Forward<NV_FN(GetDates)>(0, s, d, t, from, to, dates, count);
}
int SetDates(const char* s, const char* d, const char* t, double from, double to, double* dates, int count) {
  return Forward<NV_FN(SetDates)>(0, s, d, t, from, to, dates, count);
}

// ---- Columns ----

int MaxColumnName(const char* s, const char* d, const char* t) { return Forward<NV_FN(MaxColumnName)>(0, s, d, t); }
// UpdateTable relies on the -1 here to tell that a link's source table does not exist.
int NumColumns(const char* s, const char* d, const char* t) { return Forward<NV_FN(NumColumns)>(-1, s, d, t); }
int GetColumnName(const char* s, const char* d, const char* t, int index, char* name, int size) {
  return ForwardText<NV_FN(GetColumnName)>(s, name, size, d, t, index);
}
int GetColumn(const char* s, const char* d, const char* t, const char* c, double from, double to, double* values,
              int count) {
  return Forward<NV_FN(GetColumn)>(0, s, d, t, c, from, to, values, count);
}
int SetColumn(const char* s, const char* d, const char* t, const char* c, double from, double to, double* values,
              int count) {
  return Forward<NV_FN(SetColumn)>(0, s, d, t, c, from, to, values, count);
}
int CreateColumn(const char* s, const char* d, const char* t, const char* c) {
  if (!IsValidName(c, MaxColumnName(s, d, t))) return 0;
  return Forward<NV_FN(CreateColumn)>(0, s, d, t, c);
}
int DeleteColumn(const char* s, const char* d, const char* t, const char* c) {
  return Forward<NV_FN(DeleteColumn)>(0, s, d, t, c);
}

// ---- Records ----

int NumRecords(const char* s, const char* d, const char* t, double from, double to) {
  // A failure answers -1, apart from a range that holds no records.
  return Forward<NV_FN(NumRecords)>(-1, s, d, t, from, to);
}
double GetRecordDate(const char* s, const char* d, const char* t, int index) {
  return Forward<NV_FN(GetRecordDate)>(kNvNoDate, s, d, t, index);
}
int GetRecord(const char* s, const char* d, const char* t, double date, double* values, int count) {
  return Forward<NV_FN(GetRecord)>(0, s, d, t, date, values, count);
}
int SetRecord(const char* s, const char* d, const char* t, double date, double* values, int count) {
  return Forward<NV_FN(SetRecord)>(0, s, d, t, date, values, count);
}
int CreateRecord(const char* s, const char* d, const char* t, double date) {
  return Forward<NV_FN(CreateRecord)>(-1, s, d, t, date);
}
int DeleteRecord(const char* s, const char* d, const char* t, double date) {
  return Forward<NV_FN(DeleteRecord)>(-1, s, d, t, date);
}

// ---- Comments ----

int NumComments(const char* s, const char* d, const char* t) { return Forward<NV_FN(NumComments)>(0, s, d, t); }
int MaxCommentText(const char* s, const char* d, const char* t) { return Forward<NV_FN(MaxCommentText)>(0, s, d, t); }
int GetCommentName(const char* s, const char* d, const char* t, int index, char* name, int size) {
  return ForwardText<NV_FN(GetCommentName)>(s, name, size, d, t, index);
}
int GetCommentText(const char* s, const char* d, const char* series, const char* comment, char* text, int size) {
  return ForwardText<NV_FN(GetCommentText)>(s, text, size, d, series, comment);
}
int SetCommentText(const char* s, const char* d, const char* series, const char* comment, const char* text,
                   int unused) {
  // The last argument reaches the driver unchanged.
  return Forward<NV_FN(SetCommentText)>(0, s, d, series, comment, text, unused);
}
int GetComments(const char* s, const char* d, const char* seriesList, const char* commentList, char* text, int size) {
  return ForwardText<NV_FN(GetComments)>(s, text, size, d, seriesList, commentList);
}
int SetComments(const char* s, const char* d, const char* seriesList, const char* commentList, const char* text,
                int unused) {
  return Forward<NV_FN(SetComments)>(0, s, d, seriesList, commentList, text, unused);
}

// ---- Beyond the driver interface ----

int NvExistsDatabase(const char* s, const char* d) {
  // Lists the databases and compares each name exactly, case included. When the listing fails,
  // NumDatabases gives 0, the loop does not run and the answer is 0.
  return NvGuard(0, [&] {
    if (!d) return 0;
    const int count = NumDatabases(s);
    // At least 2 bytes, so that a reported limit of 0 still leaves room for one character and its
    // terminator.
    const int size = std::max(MaxDatabaseName(s), 2);
    std::string name(size, '\0');
    for (int i = 0; i < count; ++i)
      if (GetDatabaseName(s, i, name.data(), size) > 0 && std::string_view(name.c_str()) == d) return 1;
    return 0;
  });
}

int NvCanCreateDatabase(const char* s) {
  const DriverFunctions* f = FunctionsOf(s);
  // Creation is offered only when the driver can also delete; the database, table and column
  // arguments of these checks are ignored.
  return f && f->CreateDatabase && f->DeleteDatabase;
}
int NvCanCreateTable(const char* s, const char*) {
  const DriverFunctions* f = FunctionsOf(s);
  return f && f->CreateTable && f->DeleteTable;
}
int NvCanCreateColumn(const char* s, const char*, const char*) {
  const DriverFunctions* f = FunctionsOf(s);
  return f && f->CreateColumn && f->DeleteColumn;
}
int NvCanCreateRecord(const char* s, const char*, const char*) {
  const DriverFunctions* f = FunctionsOf(s);
  // A record also needs SetRecord, since a new record must be filled in.
  return f && f->CreateRecord && f->DeleteRecord && f->SetRecord;
}
int NvCanSetComment(const char* s, const char*, const char*) {
  const DriverFunctions* f = FunctionsOf(s);
  return f && f->SetCommentText;
}

namespace {

int CopyTable(const char* ss, const char* sd, const char* st, const char* s, const char* d, const char* t,
              std::string& why) {
  // Copying a table onto itself succeeds at once without reading or writing anything.
  if (SameTable(ss, sd, st, s, d, t)) return 1;
  why = "the name is not one the destination can hold";
  if (!IsValidName(t, MaxTableName(s, d))) return 0;
  why = "the source table cannot be opened";
  // OpenTable answers -1 on a routing failure, so the check is for exactly 1. The source is opened
  // before the destination.
  if (OpenTable(ss, sd, st) != 1) return 0;
  why = "the table cannot be opened";
  if (OpenTable(s, d, t) != 1) return 0;
  why = "the source table cannot be read";
  TableContent source;
  if (!ReadContent(ss, sd, st, source)) return 0;
  // Cleared so that ReplaceContent can leave its own reason, or none.
  why.clear();
  return ReplaceContent(s, d, t, source, why) ? 1 : 0;
}

int LinkTable(const char* s, const char* d, const char* t, const char* ss, const char* sd, const char* st,
              std::string& why) {
  // All three source names null means unlink. A partial source fails here before why is set, so
  // the reason stays empty.
  const bool unlink = !ss && !sd && !st;
  if (!unlink && (!ss || !sd || !st)) return 0;
  why = "a table cannot be linked to itself";
  if (!unlink && SameTable(s, d, t, ss, sd, st)) return 0;
  const char* values[] = {ss, sd, st};  // null texts remove the link's comments
  const char* names[] = {"LinkServer", "LinkDatabase", "LinkTable"};
  // Because of &=, all three comments are still written after one of them fails, and ok ends up 1
  // only when every write succeeded.
  int ok = 1;
  for (int i = 0; i < 3; ++i)  // a comment that is not there needs no removing
    if (!unlink || !Comment(s, d, t, names[i]).empty()) ok &= SetCommentText(s, d, t, names[i], values[i], 0) > 0;
  if (ok) return 1;
  why = unlink ? "the table cannot remove its link" : "the table cannot store a link";
  // A link the table could not store whole (a name too long for its comments) would mix the new
  // source with parts of an old one, and an update would copy the wrong table: none is kept.
  if (!unlink)
    for (const char* name : names) SetCommentText(s, d, t, name, nullptr, 0);
  return 0;
}

int UpdateTable(const char* s, const char* d, const char* t, std::string& why) {
  // The link is read from the three comments that LinkTable writes. When any of them is missing,
  // the answer is -1, which is distinct from the 0 of a failed update.
  const std::string ss = Comment(s, d, t, "LinkServer");
  const std::string sd = Comment(s, d, t, "LinkDatabase");
  const std::string st = Comment(s, d, t, "LinkTable");
  why = "the table has no link";
  if (ss.empty() || sd.empty() || st.empty()) return -1;
  why = "its source \"" + st + "\" in \"" + sd + "\" does not exist";
  // A negative column count is the test for whether the source exists. A failed copy then replaces
  // why with its own reason.
  if (NumColumns(ss.c_str(), sd.c_str(), st.c_str()) < 0) return 0;
  return CopyTable(ss.c_str(), sd.c_str(), st.c_str(), s, d, t, why);
}

}  // namespace

int NvCopyTable(const char* ss, const char* sd, const char* st, const char* s, const char* d, const char* t) {
  std::string why;
  // If an exception is caught, the answer is 0 with the reason of the last step that was reached.
  return Answer(NvGuard(0, [&] { return CopyTable(ss, sd, st, s, d, t, why); }), why);
}

int NvLinkTable(const char* s, const char* d, const char* t, const char* ss, const char* sd, const char* st) {
  std::string why;
  return Answer(NvGuard(0, [&] { return LinkTable(s, d, t, ss, sd, st, why); }), why);
}

int NvUpdateTable(const char* s, const char* d, const char* t) {
  std::string why;
  return Answer(NvGuard(0, [&] { return UpdateTable(s, d, t, why); }), why);
}

int NvGetLastError(char* text, int size) {
  // An empty reason is passed on as null rather than as an empty text.
  return NvCopyName(text, size, g_lastError.empty() ? nullptr : g_lastError.c_str());
}

// ---- Dialogs ----

int SelectServerDlg(void* owner, char* server, int size) {
  return NvGuard(0, [&] {
    std::vector<const char*> names;
    for (const ServerRoute& r : Modules().Servers()) names.push_back(r.name.c_str());
    // The names point into the route list, and an empty list is still offered to the prompt.
    return NvPromptChooseName(owner, "Select Server", names.data(), static_cast<int>(names.size()), server, size);
  });
}

int SelectDatabaseDlg(void* owner, const char* s, char* database, int size) {
  return NvGuard(0, [&] {
    // An unknown server answers 0 without showing a dialog. The result of OpenServer is not
    // checked.
    if (!Modules().Find(s)) return 0;
    OpenServer(s);  // a server lists its databases once open
    const int count = NumDatabases(s);
    const int nameSize = std::max(MaxDatabaseName(s), 2);
    std::vector<std::string> names;
    std::string buffer(nameSize, '\0');
    for (int i = 0; i < count; ++i)
      if (GetDatabaseName(s, i, buffer.data(), nameSize) > 0) names.emplace_back(buffer.c_str());
    // The pointers are taken only after every name is stored, because growing the vector while
    // filling it could move the earlier strings.
    std::vector<const char*> pointers;
    for (const std::string& n : names) pointers.push_back(n.c_str());
    return NvPromptChooseName(owner, "Select Database", pointers.data(), static_cast<int>(pointers.size()), database,
                              size);
  });
}
