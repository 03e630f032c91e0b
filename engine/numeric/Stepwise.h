// Forward-backward stepwise selection of regressors on partial F tests.
#pragma once

#include "engine/numeric/Matrix.h"

#include <string>
#include <vector>

namespace numkit {

struct StepwiseResult {
  std::string error;            // empty on success
  std::vector<bool> selected;   // per candidate: in the final model
  int steps = 0;                // entries and removals made
  bool stoppedByGuard = false;  // the step limit ended the search before it settled

  bool ok() const { return error.empty(); }
};

// matrix is (m+1) x (m+1), the corrected sums of squares and cross-products of the m candidates and,
// last, the dependent variable, over n observations. Starting from no candidate, each step first
// removes the in-model candidate with the largest partial-F p-value when it exceeds pRemove, else
// enters the outside candidate with the smallest p-value when it is below pEnter, else stops.
// A candidate nearly collinear with those already in is never entered. At most maxSteps steps
// (default 4(m + 1)) guard against cycling. Fails for n < 3, a bad matrix or pEnter > pRemove.
StepwiseResult StepwiseSelection(const TSymmetricMatrix<double>& matrix, int n, double pEnter = 0.05,
                                 double pRemove = 0.10, int maxSteps = 0);

}  // namespace numkit
