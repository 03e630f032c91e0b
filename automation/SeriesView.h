// How the children of a model reach its engine. The model owns its engine through a shared link and
// empties the link at its final release; a series, collection or item that a client still holds then
// finds no engine and fails (or answers the missing value and date) instead of using freed memory.
#pragma once

#include "engine/kengine/KEngine.h"

#include "automation/KestrixCOM.h"

#include <memory>
#include <string>

namespace kestrix {

struct ModelLink {
  std::unique_ptr<KCEngine> engine;  // null once the model is gone
};
using ModelLinkPtr = std::shared_ptr<ModelLink>;

// One series of a model, by name.
struct SeriesView {
  ModelLinkPtr model;
  std::string name;

  // The engine while the series is valid: its model lives and its name is not empty.
  KCEngine* Engine() const { return model && model->engine && !name.empty() ? model->engine.get() : nullptr; }
};

// Hands out one more reference to object as an IDispatch.
template <class I>
HRESULT HandOut(I* object, IDispatch** out) {
  if (!out) return E_POINTER;
  object->AddRef();
  *out = object;
  return S_OK;
}

}  // namespace kestrix
