#include "drivers/metastock/CMetaStockApp.h"

#include <string>

#include "drivers/framework/core/NvExportGuard.h"
#include "drivers/framework/util/DriverLog.h"
#include "drivers/framework/util/StringUtil.h"
#include "drivers/metastock/MsFiles.h"
#include "libs/dtmgr/NvPrompts.h"
#include "platform/registry/Profile.h"

namespace {

constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\MetaStock";
constexpr const char* kRecentDirectory = "Recent Directory";
constexpr const char* kChooseFolderTitle = "Please choose MetaStock directory";
constexpr long long kMaxLogBytes = 100000;
constexpr int kMaxPath = 260;

}  // namespace

CMetaStockApp::CMetaStockApp() : server_(std::make_unique<NvMetaStockServer>()) {
  SetRegistryKey(kRegistryKey);
  LimitLogSize(kMaxLogBytes);
  // Reaching the profile here builds the registry store's connection before this object is
  // complete, so it is destroyed after it: the destructor still writes the folder list.
  GetProfileString("", kRecentDirectory);
}

CMetaStockApp::~CMetaStockApp() {
  try {
    server_->CloseOnUnload();
  } catch (...) {
  }
}

// Made on the first call rather than during loading, when the profile's own globals (in another
// translation unit) may not be constructed yet.
NvMetaStockServer* GetDriverServer() {
  static CMetaStockApp theApp;
  return theApp.Server();
}

int ChooseMetaStockFolder(void* owner, char* database, int size) {
  if (!database) return 1;
  char path[kMaxPath + 1];
  CopyBounded(path, *database ? database : GetProfileString("", kRecentDirectory).c_str(), sizeof path);
  if (!NvPromptOpenPath(owner, kChooseFolderTitle, nullptr, NV_PATH_FOLDER, path, sizeof path)) return 0;
  const std::string chosen = AppendSlash(path);
  NvCopyName(database, size, chosen.c_str());
  WriteProfileString("", kRecentDirectory, chosen.c_str());
  return 1;
}
