/*
 * Checks a loaded shell model tree once and returns the id of the first record whose shape breaks
 * what the shell relies on, or 0 when the tree is sound. Run checks the top model's own series,
 * then each container by its position, and hands each container to CheckContainer, which checks
 * its sub-models against IsElementOf. The seen_ set lives for one run and spans all containers, so
 * an id met a second time anywhere in the tree is reported. Series checks follow mirror chains for
 * at most kLongestChain hops, so a cycle ends the walk instead of hanging it.
 */
#include "engine/shell/ShellTreeCheck.h"

#include <set>

#include "engine/core/KChannel.h"
#include "engine/models/KMBestRegression.h"
#include "engine/models/KMBestRegressions.h"
#include "engine/models/KMConstForecast.h"
#include "engine/models/KMFitTimeStep.h"
#include "engine/models/KMInputModel.h"
#include "engine/models/KMOutputModel.h"
#include "engine/models/KMRemoveTrends.h"
#include "engine/models/KMSimpleLinearRegression.h"
#include "engine/models/KModelARIMA.h"
#include "engine/shell/KShellModel.h"

namespace {

// A fold over ||: true when model is non-null and its dynamic type is any of Classes; a null model
// gives false.
template <class... Classes>
bool IsOneOf(const KBaseModel* model) {
  return model && (dynamic_cast<const Classes*>(model) || ...);
}

// Whether an element model fits the container it sits in.
bool IsElementOf(const KBaseModel* container, const KBaseModel* element) {
  // A container of none of the four classes tested here expects KMOutputModel elements; Run only
  // gets this far with a KMOutputModels in the last position. A null element fails every branch.
  if (dynamic_cast<const KMInputModels*>(container)) return IsOneOf<KMInputModel>(element);
  if (dynamic_cast<const KMFitTimeSteps*>(container)) return IsOneOf<KMFitTimeStep>(element);
  if (dynamic_cast<const KMRemoveTrends*>(container))
    return IsOneOf<KMConstForecast, KMSimpleLinearRegression, KModelARIMA>(element);
  if (dynamic_cast<const KMBestRegressions*>(container)) return IsOneOf<KMBestRegression>(element);
  return IsOneOf<KMOutputModel>(element);
}

// Mirrors point at their source directly; a longer chain only comes from a damaged file.
constexpr int kLongestChain = 1000;

// False for a null series (not loaded, or a reference that does not resolve) and for a chain still
// unresolved after 1000 hops. Example: A mirrors B and B has reference id 0; hop 0 moves from A to
// B, and hop 1 returns true.
bool ChainIsSound(const KChannel* series) {
  for (int hops = 0; series && hops < kLongestChain; ++hops) {
    if (series->GetReferenceId() == 0) return true;
    series = series->GetReference();
  }
  return false;
}

bool SeriesAreSound(const KBaseModel& model) {
  // Indices below NumInputs are inputs and the rest are outputs, offset by NumInputs. With 2
  // inputs and 3 outputs, i = 3 reads GetOutput(1).
  for (int i = 0; i < model.NumInputs() + model.NumOutputs(); ++i) {
    const KChannel* series = i < model.NumInputs() ? model.GetInput(i) : model.GetOutput(i - model.NumInputs());
    if (!ChainIsSound(series)) return false;
  }
  return true;
}

class TreeCheck {
 public:
  std::uint64_t Run(const KShellModel& top) {
    const int count = top.NumModels();
    // Fewer than three containers cannot hold input, time step and output, so the top's own id is
    // reported.
    if (count < 3 || !SeriesAreSound(top)) return top.GetId();
    for (int position = 0; position < count; ++position) {
      const KBaseModel* container = top.GetModel(position);
      // Position 1 is tested before count - 1, which is sound because count is at least 3. With
      // count 3, positions 0, 1 and 2 are input, time step and output, with no middle container.
      const bool fits = position == 0           ? IsOneOf<KMInputModels>(container)
                        : position == 1         ? IsOneOf<KMFitTimeSteps>(container)
                        : position == count - 1 ? IsOneOf<KMOutputModels>(container)
                                                : IsOneOf<KMRemoveTrends, KMBestRegressions>(container);
      if (!fits) return top.GetId();
      if (const std::uint64_t damaged = CheckContainer(*container)) return damaged;
    }
    return 0;
  }

 private:
  std::uint64_t CheckContainer(const KBaseModel& container) {
    // insert().second is false when the id has already appeared in this run.
    if (!seen_.insert(container.GetId()).second || !SeriesAreSound(container)) return container.GetId();
    for (int i = 0; i < container.NumModels(); ++i) {
      const KBaseModel* element = container.GetModel(i);
      if (!IsElementOf(&container, element)) return container.GetId();
      if (!seen_.insert(element->GetId()).second || !SeriesAreSound(*element)) return element->GetId();
      // Statistical models own no sub-models (the output model's list of the models of its chain is
      // another list): a damaged record that gives them some would delete containers with them.
      if (element->KBaseModel::NumModels() != 0) return element->GetId();
    }
    return 0;
  }

  std::set<std::uint64_t> seen_;
};

}  // namespace

// A fresh TreeCheck for each call, so seen_ starts empty.
std::uint64_t FindDamagedRecord(const KShellModel& top) { return TreeCheck().Run(top); }
