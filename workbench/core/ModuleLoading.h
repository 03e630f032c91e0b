// The start-up loading of the workbench's modules: the data manager, the data drivers of the
// program's "DataDrv" folder and the solver plug-ins of its "ModelDrv" folder.
#pragma once

#include <functional>
#include <string>

class KSolverManager;
class NvDataManagerModule;

// File name of the data manager, and the folders below the program folder.
inline constexpr const char* kDataManagerFile = "libNvDtMgr.so";
inline constexpr const char* kDataDriverFolder = "DataDrv";
inline constexpr const char* kSolverFolder = "ModelDrv";

// Opens the data manager by its absolute path in programFolder (ending in '/'), calls
// onDataManagerOpen (to register the program's prompts with it), hands every regular file of
// "DataDrv" to its OpenModule, and, when some driver opened, loads the solver plug-ins of
// "ModelDrv". False when there is no data manager or no driver: then no plug-in is loaded either.
bool LoadModules(NvDataManagerModule& dataManager, const std::string& programFolder, KSolverManager& solvers,
                 const std::function<void()>& onDataManagerOpen = {});
