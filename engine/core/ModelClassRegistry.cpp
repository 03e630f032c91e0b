/*
 * Keeps a fixed table of model class names and factories, so a model can be made from the class
 * name its folder records and then loaded from that folder. Registering and lookup both hold the
 * engine lock.
 */
#include "engine/core/ModelClassRegistry.h"

#include "engine/core/KBaseModel.h"
#include "engine/core/KEngineCore.h"
#include "engine/store/KFolder.h"

#include <cstring>

namespace {

// A fixed table: registrations run during static initialisation, before any model is loaded.
KModelClassEntry g_classes[kMaxModelClasses];
int g_classCount = 0;

}  // namespace

bool RegisterModelClass(const KModelClassEntry& entry) {
  std::lock_guard<std::recursive_mutex> hold(*GetEngineLock());
  // The table stops at kMaxModelClasses entries; a repeated name is not refused, and lookup
  // returns the first match.
  if (g_classCount == kMaxModelClasses || !entry.className || !entry.factory) return false;
  g_classes[g_classCount++] = entry;
  return true;
}

KBaseModel* CreateModelByClassName(const char* name) {
  if (!name) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(*GetEngineLock());
  for (int i = 0; i < g_classCount; ++i) {
    if (std::strcmp(g_classes[i].className, name) == 0) return g_classes[i].factory();
  }
  return nullptr;
}

const char* ReadModelClassName(KFolder* folder) {
  if (!folder) return nullptr;
  KFile* file = folder->GetFile("ModelClassName");
  file->Seek(0);
  return file->ReadString();
}

void WriteModelClassName(const char* name, KFolder* folder) {
  if (!folder) return;
  KFile* file = folder->GetFile("ModelClassName");
  file->Seek(0);
  file->WriteString(name);
}

KBaseModel* CreateModelFromFolder(KFolder* folder) {
  KBaseModel* model = CreateModelByClassName(ReadModelClassName(folder));
  // On a failed load the model is emptied with ForgetContents before it is deleted, and the caller
  // gets null.
  if (model && !model->Load(folder)) {
    model->ForgetContents();
    delete model;
    return nullptr;
  }
  return model;
}
