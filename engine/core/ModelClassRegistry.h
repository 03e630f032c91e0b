// The model classes by name, so that a model can be created from the class name its record holds.
#pragma once

class KBaseModel;
class KFolder;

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
