// The engine's registry of solver plug-ins: loads shared objects, registers every solver they offer
// under its name (the first plug-in to offer a name keeps it) and remembers in a skip set the
// plug-ins that did not load, did not bind or offered no new solver.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/solvers/KSolverDriver.h"

namespace tinyxml2 {
class XMLElement;
}

class KSolverManager {
 public:
  KSolverManager() = default;
  // Unloads every plug-in.
  virtual ~KSolverManager();
  KSolverManager(const KSolverManager&) = delete;
  KSolverManager& operator=(const KSolverManager&) = delete;

  // 1 when path now provides solvers or a registered solver already comes from it (path compared
  // ignoring case); 0 for a null path or a plug-in that does not bind (it joins the skip set).
  int LoadDll(const char* path);
  // Drops every solver of path (ignoring case) and its driver; a null path drops all. Always 1.
  int UnloadDll(const char* path);
  void UnloadAll();
  // Passes every entry of folder (ending in '/') but "." and ".." to LoadDll; 0 when it cannot be listed.
  int LoadFolder(const char* folder);
  // UnloadDll for every entry of folder; a null folder unloads all; 0 when it cannot be listed.
  int UnloadFolder(const char* folder);

  int NumSolvers() const { return static_cast<int>(m_solverNames.size()); }
  const char* SolverName(int index) const;
  int SolverIndex(const char* name) const;
  KSolverDriver* FindDriver(const char* name) const;
  KSolverDriver* DriverAt(int index) const;
  const char* DriverPath(int index) const;
  const char* DriverPath(const char* name) const;
  const std::set<std::string>& SkipSet() const { return m_skipSet; }

  // Adds the text of every child of the element's "SkipDLL" child to the skip set. Always 1.
  int ReadSettings(const tinyxml2::XMLElement* element);
  // Rewrites the element's "SkipDLL" child with one "Path" child per skipped path. Always 1.
  int WriteSettings(tinyxml2::XMLElement* element) const;

 private:
  void RebuildNames();

  // Several names may share a driver; the driver lives as long as one of them.
  std::map<std::string, std::shared_ptr<KSolverDriver>> m_drivers;
  std::vector<std::string> m_solverNames;
  std::set<std::string> m_skipSet;
};
