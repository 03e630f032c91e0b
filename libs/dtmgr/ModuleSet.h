// The driver modules loaded by the data manager and the routing of server names to them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drivers/framework/core/NvDriverInterface.h"

// The entry points the data manager binds: the driver interface without the server entry points.
#define NV_DRIVER_FUNCTIONS(X) NV_DRIVER_INTERFACE(X, X, NV_DRIVER_SKIP)

// The driver functions a module exports; null for those it lacks.
struct DriverFunctions {
#define NV_MEMBER(name, ...) decltype(&::name) name = nullptr;
  NV_DRIVER_FUNCTIONS(NV_MEMBER)
#undef NV_MEMBER
};

struct DriverModule {
  std::string path;    // canonical: links resolved
  std::string folder;  // path's folder
  std::string name;    // its ModuleName
  void* handle = nullptr;
  DriverFunctions functions;
  ~DriverModule();
};

struct ServerRoute {
  std::string name;  // as the module reports it
  DriverModule* module = nullptr;
};

class ModuleSet {
 public:
  // 1 when loaded now or before; 0 when it cannot be loaded or exports no ModuleName.
  int Load(const std::string& path);
  // Unloads the modules that match; returns how many.
  int Unload(const std::string& path);
  int UnloadFolder(const std::string& folder);
  int UnloadAll();

  const std::vector<std::unique_ptr<DriverModule>>& Modules() const { return modules_; }
  // Every server once, in module order; a name reported again by a later module is left out.
  const std::vector<ServerRoute>& Servers() const { return routes_; }
  // The route of a server: exact name first, then without regard to case; null when unknown.
  const ServerRoute* Find(const char* server) const;

 private:
  void Route();

  std::vector<std::unique_ptr<DriverModule>> modules_;
  std::vector<ServerRoute> routes_;
};

// The one module set of the process.
ModuleSet& Modules();

// The functions the server's module exports; null for an unknown server.
const DriverFunctions* FunctionsOf(const char* server);
