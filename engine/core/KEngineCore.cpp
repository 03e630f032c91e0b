#include "engine/core/KEngineCore.h"

#include "engine/core/KBaseModel.h"
#include "engine/core/KEngineState.h"
#include "engine/solvers/KSolverManager.h"
#include "engine/store/KFolderStore.h"
#include "engine/util/EngineValues.h"
#include "engine/util/KRandomGenerator.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <string>

namespace {

// Each state draws its own ids; states made in the same second still draw different ones.
std::int32_t NewSeed() {
  static std::atomic<std::int32_t> made{0};
  return static_cast<std::int32_t>(std::time(nullptr)) + 7919 * made++;
}

struct EngineGlobals {
  KSolverManager solvers;  // unloads its plug-ins when the engine stops
  KEngineState defaultState;
};

// Plain pointers and counters: constant-initialised, never destroyed behind the guards' backs.
EngineGlobals* g_engine = nullptr;
int g_startCount = 0;
// The state made current by the innermost scope; guarded by the engine lock that the scope holds.
KEngineState* g_current = nullptr;

KEngineState& Current() { return *GetCurrentEngineState(); }

}  // namespace

KEngineState::KEngineState() : ids_(1.0, 4294967295.0, NewSeed()) {}

KEngineState::~KEngineState() {
  KEngineScope scope(*this);
  ClearObjects();
}

void KEngineState::ForgetLiveObjects() {
  channels_ = {};
  models_ = {};
}

KEngineScope::KEngineScope(KEngineState& state) : hold_(*GetEngineLock()), previous_(g_current) { g_current = &state; }

KEngineScope::~KEngineScope() { g_current = previous_; }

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
  g_engine->defaultState.ForgetLiveObjects();
  delete g_engine;
  g_engine = nullptr;
}

KEngineStartGuard::KEngineStartGuard() {
  if (g_startCount++ == 0) StartEngine();
}

KEngineStartGuard::~KEngineStartGuard() {
  if (--g_startCount == 0) ShutdownEngine();
}

KEngineState* GetCurrentEngineState() {
  if (g_current) return g_current;
  return g_engine ? &g_engine->defaultState : nullptr;
}

KNameMap* GetNameMap() { return GetCurrentEngineState() ? &Current().Names() : nullptr; }
KObjectPtrMap<KChannel>* GetChannelCache() { return GetCurrentEngineState() ? &Current().Channels() : nullptr; }
KObjectPtrMap<KBaseModel>* GetModelCache() { return GetCurrentEngineState() ? &Current().Models() : nullptr; }
KFolderStore* GetFolderStore() { return GetCurrentEngineState() ? &Current().Store() : nullptr; }
KSolverManager* GetSolverManager() { return g_engine ? &g_engine->solvers : nullptr; }

std::recursive_mutex* GetEngineLock() {
  // Never destroyed: the last start guard may stop the engine after other static objects are gone.
  static auto* lock = new std::recursive_mutex;
  return lock;
}

std::uint64_t NewObjectId() {
  for (;;) {
    const auto id = static_cast<std::uint64_t>(std::floor(Current().Ids().Next() * 10000.0));
    if (!Current().Store().Exists(id)) return id;
  }
}

const char* GetLastErrorText() { return Current().LastError().empty() ? nullptr : Current().LastError().c_str(); }

void SetLastErrorText(const char* text) { Current().LastError() = text ? text : ""; }
