// The module of KestrixCOM.so: its object map (the engine and the model only), the type library and
// the four exports.
#include "automation/KestrixModel.h"

#include "platform/com/ServerModule.h"

namespace kestrix {

namespace {

// The engine starts before the first object is made.
[[maybe_unused]] const bool kEngineStarted = (InitKestrixEngine(), true);

std::vector<ClassEntry> Classes() {
  return {ClassOf<KestrixEngine>(CLSID_KestrixEngine, "Kestrix.Engine.1", "Kestrix.Engine", "KestrixEngine Class"),
          ClassOf<KestrixModel>(CLSID_KestrixModel, kModelProgId, "Kestrix.Model", "KestrixModel Class")};
}

}  // namespace

}  // namespace kestrix

NV_COM_SERVER_MODULE(kestrix::Classes(), &kestrix::KestrixLibrary())
