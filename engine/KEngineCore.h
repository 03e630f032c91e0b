// The forecasting engine's start and stop, and the free functions through which models, series and the
// workbench reach the current engine state (KEngineState.h): ids, live objects, the model file, the
// model-class registry, the log and the last-error text. Calls from several threads each run inside a
// KEngineScope, which holds the one engine lock.
#pragma once

#include "engine/KNameMap.h"
#include "engine/KObjectPtrMap.h"
#include "engine/util/ObjectIdText.h"

#include <cstdint>
#include <ctime>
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

// ---- live objects by id, loaded lazily from the open model file ----

// The live series of id, or the series loaded from its record; null for id 0, without a file or record,
// or when the record does not load.
KChannel* FindChannel(std::uint64_t id);
// The same for models; a model is created from its record's "ModelClassName".
KBaseModel* FindModel(std::uint64_t id);
// Deletes the series (loading it first when needed) and its record; false when there is none.
bool DeleteChannel(std::uint64_t id);
bool DeleteModel(std::uint64_t id);
// Marks every live series changed and every live model modified, so that the next save writes them all
// (after a save that failed half-way had already cleared some flags).
void MarkLiveObjectsModified();
// Deletes every live model (smallest id first), then every live series, empties the name map and closes
// the model file.
void ClearObjects();

// ---- model classes ----

using KModelFactory = KBaseModel* (*)();
struct KModelClassEntry {
  const char* className;
  KModelFactory factory;
};
constexpr int kMaxModelClasses = 100;

// Appends the class to the registry under the engine lock; false when the table is full.
bool RegisterModelClass(const KModelClassEntry& entry);
// A new model of the registered class of exactly this name (case-sensitive), or null.
KBaseModel* CreateModelByClassName(const char* name);
// The string in the folder's file "ModelClassName"; null when absent. Valid until the folder changes.
const char* ReadModelClassName(KFolder* folder);
void WriteModelClassName(const char* name, KFolder* folder);
// A model of the folder's class loaded from the folder, or null.
KBaseModel* CreateModelFromFolder(KFolder* folder);

// ---- log and status text ----

// Appends "<ctime text without newline> - <message>\n" to the log and flushes it.
void WriteLog(const char* message);
// Logs "Series: <series> - " and "Model: <model> - " (each when given) followed by the message.
void WriteObjectLog(const char* seriesName, const char* modelName, const char* message);
// The log line for a moment, as WriteLog writes it.
std::string LogLine(std::time_t when, const char* message);
// Replaces the clock of the log lines (tests); null restores the system clock.
void SetLogClock(std::time_t (*clock)());

// The status text of the running step; null when empty.
const char* GetLastErrorText();
// Replaces the status text by a copy; null clears it.
void SetLastErrorText(const char* text);
