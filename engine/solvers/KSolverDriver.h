// One solver plug-in bound to its exports: either a single solver (export AlgorithmName) or a
// collection of named solvers (exports NvNumSolvers and NvMaxSolverName). The solver operations take
// the solver name first; a single-solver driver answers only to its own name and otherwise gives 0.
#pragma once

#include <memory>
#include <string>

#include "engine/solvers/KModuleDLL.h"
#include "engine/solvers/SolverExports.h"

struct KSingleSolver;
class KSolverCollection;

class KSolverDriver {
 public:
  KSolverDriver();
  virtual ~KSolverDriver();
  KSolverDriver(const KSolverDriver&) = delete;
  KSolverDriver& operator=(const KSolverDriver&) = delete;

  // Loads path and binds it as a single solver, else as a collection; 1 on success, 0 (unbound) otherwise.
  int Bind(const char* path);
  void Unbind();
  // Binds the module's path again; 0 when nothing is loaded.
  int Reload();

  const char* GetPath() const { return m_module ? m_module->GetPath() : nullptr; }
  int NumSolvers() const;
  // Size of a buffer that holds any solver name, terminator included.
  int MaxSolverName() const;
  // Copies the name of solver index into buffer (at most length bytes with the terminator); 0 on failure.
  int GetSolverName(int index, char* buffer, int length) const;

  int32_t Calculate(const char* solver, const KSolverCalcArgs& args);
  int32_t Update(const char* solver, const KSolverCalcArgs& args);
  int32_t ModelReport(const char* solver, const KSolverReportArgs& args);
  int32_t SettingsForm(const char* solver, const KSolverSettingsArgs& args);
  int32_t MaxLen(const char* solver, KSolverSize which, const KSolverSizeArgs& args) const;
  int32_t Limit(const char* solver, KSolverLimit which) const;

 private:
  bool BindSingle();
  bool BindCollection();
  bool IsOwnSingle(const char* solver) const;
  // A plug-in that reports failure is reloaded before the failure goes back to the caller.
  int32_t ReloadOnFailure(int32_t result);

  std::unique_ptr<KModuleDLL> m_module;
  std::unique_ptr<KSingleSolver> m_single;
  std::unique_ptr<KSolverCollection> m_collection;
};
