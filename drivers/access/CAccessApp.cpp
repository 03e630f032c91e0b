#include "drivers/access/CAccessApp.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "drivers/access/AccessLog.h"
#include "drivers/framework/core/NvExportGuard.h"
#include "drivers/framework/core/NvNameQueue.h"
#include "drivers/framework/util/DriverLog.h"
#include "libs/dtmgr/NvPrompts.h"
#include "platform/registry/Profile.h"

namespace {

constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\MS Access";
constexpr const char* kRecentDirectory = "Recent Directory";
constexpr const char* kFileFilter = "Microsoft Access databases (*.mdb)|*.mdb||";
// The chooser serves File > New (a new name) and File > Open (an existing file) alike.
constexpr const char* kChooserTitle = "Open or Create Database";
constexpr long long kMaxLogBytes = 100000;

// How the open-table queue closes the series it evicts.
void CloseQueuedSeries(const char* database, const char* table) {
  NvTimeSeriesDaoDB* db = database ? TheAccessServer().Find(database) : nullptr;
  if (NvTimeSeriesDaoTable* series = db && table ? db->Find(table) : nullptr) series->Close();
}

// The chosen file with the dialog's default extension when its name has none.
std::string WithDefaultExtension(std::string path) {
  const std::size_t name = path.rfind('/') + 1;
  if (path.size() > name && path.find('.', name) == std::string::npos) path += ".mdb";
  return path;
}

}  // namespace

CAccessApp::CAccessApp() : server_(std::make_unique<NvTimeSeriesDaoServer>()) {
  SetRegistryKey(kRegistryKey);
  LimitLogSize(kMaxLogBytes);
  SetOpenTableCloser(CloseQueuedSeries);
  // Reaching the profile and the queue here builds them before this object is complete, so they
  // are destroyed after it: the destructor still writes the list and closes queued tables.
  GetProfileString("", kRecentDirectory);
  OpenTableQueue();
}

CAccessApp::~CAccessApp() {
  try {
    server_->CloseOnUnload();
  } catch (...) {
  }
}

// Made on the first call rather than during loading, when the profile's own globals (in another
// translation unit) may not be constructed yet.
NvTimeSeriesDaoServer& TheAccessServer() {
  static CAccessApp theApp;
  return theApp.Server();
}

int ChooseAccessDatabase(void* owner, char* database, int size) {
  if (!database) return 1;
  if (size < 1) return 0;
  // Room for more than a name may hold, so that a longer choice is seen and refused, not cut.
  std::string path(PATH_MAX, '\0');
  const std::string initial =
      *database ? std::string(database, strnlen(database, std::size_t(size))) : GetProfileString("", kRecentDirectory);
  initial.copy(path.data(), path.size() - 1);
  if (!NvPromptOpenPath(owner, kChooserTitle, kFileFilter, NV_PATH_NEW_FILE, path.data(), int(path.size()))) return 0;
  const std::string chosen = WithDefaultExtension(path.c_str());
  if (chosen.size() >= std::size_t(std::min(size, kMaxDatabasePath))) {
    const std::string reason =
        "a database path holds at most " + std::to_string(std::min(size, kMaxDatabasePath) - 1) + " bytes";
    WriteAccessLog("'" + chosen + "' refused: " + reason);
    NvPromptNotice(owner, kChooserTitle, ("The path " + chosen + " is too long: " + reason + ".").c_str());
    return 0;
  }
  NvCopyName(database, size, chosen.c_str());
  WriteProfileString("", kRecentDirectory, chosen.c_str());
  return 1;
}
