// The forecasting engine's start and stop, and the free functions through which models, series and the
// workbench reach the current engine state (KEngineState.h): ids, the model file and the last-error
// text; the live objects (ObjectLookup.h), the model-class registry (ModelClassRegistry.h) and the log
// (EngineLog.h) come with this header. Calls from several threads each run inside a
// KEngineScope, which holds the one engine lock.
#pragma once

#include "engine/core/EngineLog.h"
#include "engine/core/KNameMap.h"
#include "engine/core/KObjectPtrMap.h"
#include "engine/core/ModelClassRegistry.h"
#include "engine/core/ObjectLookup.h"
#include "engine/util/ObjectIdText.h"

#include <cstdint>
#include <mutex>

class KBaseModel;
class KChannel;
class KEngineState;
class KFolder;
class KFolderStore;
class KSolverManager;

// ---- start and stop ----

// Creates the engine's globals (solver manager and the default state: name map, caches, closed model
// file, empty last-error text) and
// opens the log "log.txt" in the current folder, writing "KESTRIX ENGINE STARTED". Where the current
// folder is not writable the log goes to $XDG_STATE_HOME/tessel/log.txt, and without either the engine
// runs without a log.
void StartEngine();
// Writes "KESTRIX ENGINE SHUT DOWN\n", closes the log and the model file, and frees the globals. Live
// series and models are not deleted (ClearObjects does that); the caches only forget them.
void ShutdownEngine();

// Every source file that uses the engine holds one of these (through this header): the first one
// constructed starts the engine and the last one destroyed shuts it down, so the engine outlives every
// static object of its users whatever the order of static initialisation.
struct KEngineStartGuard {
  KEngineStartGuard();
  ~KEngineStartGuard();
  KEngineStartGuard(const KEngineStartGuard&) = delete;
  KEngineStartGuard& operator=(const KEngineStartGuard&) = delete;
};
static KEngineStartGuard kEngineStartGuard;

// ---- the current state's parts and the globals (null while the engine is not started) ----

// The state made current by the innermost KEngineScope, else the default state.
KEngineState* GetCurrentEngineState();
KNameMap* GetNameMap();
KObjectPtrMap<KChannel>* GetChannelCache();
KObjectPtrMap<KBaseModel>* GetModelCache();
KFolderStore* GetFolderStore();
KSolverManager* GetSolverManager();
// The one engine lock: held by every KEngineScope and around the model-class registry.
std::recursive_mutex* GetEngineLock();

// ---- object ids ----

// A random id in [10000, 4294967295 * 10000) that no record of the open model file holds. Live objects
// check their own cache in their SetId.
std::uint64_t NewObjectId();

// ---- status text ----

// The status text of the running step; null when empty.
const char* GetLastErrorText();
// Replaces the status text by a copy; null clears it.
void SetLastErrorText(const char* text);
