#pragma once

#include <limits>
#include <type_traits>

#include "drivers/framework/core/NvDriverInterface.h"

// The 49 entry points of the driver interface that the workbench binds by name, in binding order:
// X(name, result, parameters, arguments). The server entry points GetServerCategory, CreateServer
// and DeleteServer are bound too, though no driver exports them.
#define NV_DRIVER_ENTRIES(X) NV_DRIVER_INTERFACE(X, NV_DRIVER_SKIP, X)

// The eight module entry points of the data manager, then the ones beyond the driver interface
// that the workbench uses: the capability answers and the prompt provider.
#define NV_DATA_MANAGER_ENTRIES(X)                                                                                    \
  X(NumModules, int, (), ())                                                                                          \
  X(MaxModuleName, int, (), ())                                                                                       \
  X(GetModuleName, int, (int index, char* name, int size), (index, name, size))                                       \
  X(GetModulePath, int, (int index, char* path, int size), (index, path, size))                                       \
  X(OpenModule, int, (const char* path), (path))                                                                      \
  X(CloseModule, int, (const char* path), (path))                                                                     \
  X(SelectServerDlg, int, (void* owner, char* server, int size), (owner, server, size))                               \
  X(SelectDatabaseDlg, int, (void* owner, const char* server, char* database, int size),                              \
    (owner, server, database, size))                                                                                  \
  X(NvCanCreateDatabase, int, (const char* server), (server))                                                         \
  X(NvCanCreateTable, int, (const char* server, const char* database), (server, database))                            \
  X(NvCanCreateColumn, int, (const char* server, const char* database, const char* table), (server, database, table)) \
  X(NvCanCreateRecord, int, (const char* server, const char* database, const char* table), (server, database, table))

// What an unbound entry point answers: 0, or the missing date (+infinity) for the date functions.
template <class Result>
constexpr Result UnboundResult() {
  if constexpr (std::is_floating_point_v<Result>)
    return std::numeric_limits<Result>::infinity();
  else
    return Result{};
}
