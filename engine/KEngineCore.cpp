/*
 * Keeps the engine's state in one heap block that StartEngine creates and ShutdownEngine frees,
 * both driven by the count of live KEngineStartGuard objects. The accessors hand out parts of that
 * block, or null while no engine exists, whereas the lock sits outside the block and can be taken
 * either way.
 */
#include "KEngineCore.h"

#include "EngineValues.h"
#include "KBaseModel.h"
#include "KFolderStore.h"
#include "KRandomGenerator.h"
#include "KSolverManager.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

struct EngineGlobals {
  KNameMap nameMap;
  KObjectPtrMap<KChannel> channels;
  KObjectPtrMap<KBaseModel> models;
  KSolverManager solvers;  // unloads its plug-ins when the engine stops
  KFolderStore store;
  std::string lastError;
  KRandomGenerator ids{1.0, 4294967295.0, static_cast<std::int32_t>(std::time(nullptr))};
};

// Plain pointers and counters: constant-initialised, never destroyed behind the guards' backs.
EngineGlobals* g_engine = nullptr;
int g_startCount = 0;
std::mutex g_engineLock;

}  // namespace

// Defined by the log.
void OpenEngineLog();
void CloseEngineLog();

void StartEngine() {
  if (g_engine) return;
  g_engine = new EngineGlobals;
  OpenEngineLog();
  WriteLog("KESTRIX ENGINE STARTED");
}

void ShutdownEngine() {
  if (!g_engine) return;
  WriteLog("KESTRIX ENGINE SHUT DOWN\n");
  CloseEngineLog();
  delete g_engine;
  // Accessors then answer null, and a later StartEngine builds fresh globals.
  g_engine = nullptr;
}

KEngineStartGuard::KEngineStartGuard() {
  // Post-increment tests the old count: 0 becomes 1 and starts the engine, 1 becomes 2 and does
  // nothing.
  if (g_startCount++ == 0) StartEngine();
}

KEngineStartGuard::~KEngineStartGuard() {
  if (--g_startCount == 0) ShutdownEngine();
}

KNameMap* GetNameMap() { return g_engine ? &g_engine->nameMap : nullptr; }
KObjectPtrMap<KChannel>* GetChannelCache() { return g_engine ? &g_engine->channels : nullptr; }
KObjectPtrMap<KBaseModel>* GetModelCache() { return g_engine ? &g_engine->models : nullptr; }
KFolderStore* GetFolderStore() { return g_engine ? &g_engine->store : nullptr; }
KSolverManager* GetSolverManager() { return g_engine ? &g_engine->solvers : nullptr; }
std::mutex* GetEngineLock() { return &g_engineLock; }

std::uint64_t NewObjectId() {
  for (;;) {
    // Needs a started engine. A draw of 1.5 gives id 15000; an id that already has a record is
    // drawn again.
    const auto id = static_cast<std::uint64_t>(std::floor(g_engine->ids.Next() * 10000.0));
    if (!g_engine->store.Exists(id)) return id;
  }
}

const char* GetLastErrorText() { return g_engine->lastError.empty() ? nullptr : g_engine->lastError.c_str(); }

// Null stores an empty string, which GetLastErrorText reports as null.
void SetLastErrorText(const char* text) { g_engine->lastError = text ? text : ""; }
