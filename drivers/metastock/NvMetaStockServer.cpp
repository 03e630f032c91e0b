#include "drivers/metastock/NvMetaStockServer.h"

#include <strings.h>

#include <filesystem>
#include <regex>
#include <set>
#include <system_error>

#include "drivers/framework/util/DriverLog.h"
#include "drivers/metastock/MsFiles.h"

namespace fs = std::filesystem;

namespace {

// The files a MetaStock folder is made of: the index files and the data and column files, and
// the temporary files of their rewrites ("<name>.tmp" and six characters) and the journal of an
// unfinished commit.
bool IsMetaStockFile(const std::string& name) {
  static const std::regex pattern("(e?master|f[0-9]+\\.(dat|dop)|tessel\\.journal)(\\.tmp([A-Za-z0-9]{6})?)?",
                                  std::regex::icase);
  return std::regex_match(name, pattern);
}

// Walks folder and the folders below it, each real folder once; links to folders are not
// followed, so the walk stays inside the tree.
int OpenTree(NvMetaStockServer& server, const fs::path& folder, std::set<fs::path>& seen) {
  std::error_code ec;
  const fs::path real = fs::canonical(folder, ec);
  if (ec || !seen.insert(real).second) return 0;
  const std::string name = AppendSlash(folder.string());
  int result = server.DatabaseExists(name) ? server.OpenFolder(name) : 0;
  std::vector<fs::path> children;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_symlink(ec) && it->is_directory(ec)) children.push_back(it->path());
  std::sort(children.begin(), children.end());
  for (const auto& child : children)
    if (OpenTree(server, child, seen)) result = 1;
  return result;
}

}  // namespace

int NvMetaStockServer::AddDatabase(const std::string& folder) {
  if (!AddNamedDatabase(folder)) return 0;
  Find(folder)->SetFolder(folder);
  return 1;
}

int NvMetaStockServer::DatabaseExists(const std::string& folder) {
  const std::string path = AppendSlash(folder);
  return !FindFileIgnoringCase(path, "emaster").empty() || !FindFileIgnoringCase(path, "master").empty();
}

int NvMetaStockServer::OpenFolder(const std::string& folder) {
  const std::string name = AppendSlash(folder);
  if (!Find(name)) AddDatabase(name);
  NvMetaStockDatabase* db = Find(name);
  if (db && db->Load()) return 1;
  WriteStoredLogLine("MetaStock", name + " not opened: neither EMASTER nor MASTER can be read");
  RemoveDatabase(name);
  return 0;
}

int NvMetaStockServer::CloseFolder(const std::string& folder) {
  const std::string name = AppendSlash(folder);
  NvMetaStockDatabase* db = Find(name);
  if (!db) return 0;
  const int saved = db->Save();  // a refused table's changes are dropped (logged): the folder closes anyway
  RemoveDatabase(name);
  return Close() && saved ? 1 : 0;  // Close rewrites the list and saves the other folders
}

int NvMetaStockServer::Close() {
  SaveList();
  int saved = 1;
  for (int i = 0; i < NumDatabases(); ++i)
    if (!Find(*DatabaseName(i))->Close()) saved = 0;
  return saved;
}

int NvMetaStockServer::OpenFolderTree(const std::string& folder) {
  if (folder.empty()) return 0;
  std::set<fs::path> seen;
  const int opened = OpenTree(*this, fs::path(folder), seen);
  SaveList();
  return opened;
}

int NvMetaStockServer::CreateFolder(const std::string& folder) {
  const int created = MakeFolder(folder);
  SaveList();
  return created;
}

int NvMetaStockServer::MakeFolder(const std::string& folder) {
  const std::string name = AppendSlash(folder);
  if (name.empty()) return 0;
  if (!Find(name)) {
    AddDatabase(name);
    // A folder that has an index keeps it as it is: an empty EMASTER would hide MASTER's
    // securities, and an index the driver cannot read is never replaced.
    if (Find(name)->Load()) return 1;
    if (DatabaseExists(name)) {
      WriteStoredLogLine("MetaStock", name + " not created: it holds an index that cannot be read, which is kept");
      RemoveDatabase(name);
      return 0;
    }
    std::error_code ec;
    fs::create_directories(name, ec);
    if (!fs::is_directory(name, ec)) {
      RemoveDatabase(name);
      return 0;
    }
  }
  if (DatabaseExists(name) || Find(name)->CreateEmaster()) return 1;
  RemoveDatabase(name);
  return 0;
}

int NvMetaStockServer::DeleteFolder(const std::string& folder) {
  const std::string name = AppendSlash(folder);
  if (!Find(name)) return 0;  // only a folder this server knows as a database
  RemoveDatabase(name);       // closes the index files without saving
  std::error_code ec;
  bool removed = true;
  for (fs::directory_iterator it(name, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    if (it->is_regular_file(fileError) && IsMetaStockFile(it->path().filename().string()))
      removed = fs::remove(it->path(), fileError) && removed;
  }
  fs::remove(name, ec);  // fails, harmlessly, while other files remain
  SaveList();
  return removed ? 1 : 0;
}
