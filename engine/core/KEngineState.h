// The engine state of one open model: the series-name map, the caches of live series and models, the
// open model file, the id generator and the last-error text. Every series and model belongs to the
// state that was current when it was made and must be used and deleted with that state current.
//
// The engine's free functions work on the current state: the one made current by the innermost
// KEngineScope, otherwise the process's default state (the workbench's one model at a time). A program
// that holds several models (the automation server) gives each its own state and makes it current
// around every call. Engine calls from several threads each run inside a scope: scopes hold the one
// engine lock, so such calls run one at a time.
#pragma once

#include "engine/core/KNameMap.h"
#include "engine/core/KObjectPtrMap.h"
#include "engine/store/KFolderStore.h"
#include "engine/util/KRandomGenerator.h"

#include <mutex>
#include <string>

class KBaseModel;
class KChannel;

class KEngineState {
 public:
  KEngineState();
  // Deletes the state's live models and series and closes its model file.
  virtual ~KEngineState();
  KEngineState(const KEngineState&) = delete;
  KEngineState& operator=(const KEngineState&) = delete;

  KNameMap& Names() { return names_; }
  KObjectPtrMap<KChannel>& Channels() { return channels_; }
  KObjectPtrMap<KBaseModel>& Models() { return models_; }
  KFolderStore& Store() { return store_; }
  KRandomGenerator& Ids() { return ids_; }
  std::string& LastError() { return lastError_; }

  // Empties the caches without deleting the objects (the default state at engine shutdown, whose
  // objects may be static objects of the program).
  void ForgetLiveObjects();

 private:
  KNameMap names_;
  KObjectPtrMap<KChannel> channels_;
  KObjectPtrMap<KBaseModel> models_;
  KFolderStore store_;
  KRandomGenerator ids_;
  std::string lastError_;
};

// Makes state current, and holds the engine lock, for the scope's life; the previous state is current
// again afterwards. Scopes nest (also with the same state) on one thread.
class KEngineScope {
 public:
  explicit KEngineScope(KEngineState& state);
  ~KEngineScope();
  KEngineScope(const KEngineScope&) = delete;
  KEngineScope& operator=(const KEngineScope&) = delete;

 private:
  std::unique_lock<std::recursive_mutex> hold_;
  KEngineState* previous_;
};
