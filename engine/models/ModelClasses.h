#pragma once
// Registration of a model class in the engine's class registry under its class name, during
// static initialisation of the class's source file (KEngineCore.h starts the engine first).
// The library is linked whole (see its CMakeLists.txt), so every class is registered even when
// nothing names it directly: the trend-removal stage and the model file create them by name.

#include "engine/core/KEngineCore.h"

#define NV_REGISTER_MODEL_CLASS(Class)                                                                      \
  namespace {                                                                                               \
  const bool Class##Registered = RegisterModelClass({#Class, []() -> KBaseModel* { return new Class(); }}); \
  }
