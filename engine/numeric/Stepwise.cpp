/*
 * Runs forward-backward stepwise regression on a corrected cross-products matrix whose last row
 * and column belong to the dependent variable. StepwiseSelection keeps the current model's flags
 * in the result itself. For each trial it flips one flag, asks ResidualSs for that subset's
 * residual sum of squares, flips the flag back and turns the change into a p-value with PartialP.
 * Removals are tried before entries on every step, and the running sse always belongs to the flags
 * as they stand.
 */
#include "engine/numeric/Stepwise.h"

#include "engine/numeric/Distributions.h"
#include "engine/numeric/ScaledInverse.h"

#include <cmath>
#include <limits>
#include <optional>

namespace numkit {

namespace {

// A candidate whose unit-diagonal block with the model falls below this is collinear with it.
constexpr double kCollinear = 1e-10;

// Residual sum of squares of y on the candidates flagged in `in`; none when they are collinear.
std::optional<double> ResidualSs(const TSymmetricMatrix<double>& a, const std::vector<bool>& in) {
  // y is the index of the dependent variable; candidates are rows 0 to y - 1.
  const uint32_t y = a.Rows - 1;
  std::vector<uint32_t> idx;
  for (uint32_t i = 0; i < y; ++i)
    if (in[i]) idx.push_back(i);
  const int k = int(idx.size());
  std::vector<double> sub(std::size_t(k) * k);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) sub[i * k + j] = a.At(idx[i], idx[j]);
  // The kCollinear tolerance makes InvertScaled refuse the block, so a subset holding a collinear
  // candidate yields nullopt.
  const ScaledInverse inv = InvertScaled(sub, k, kCollinear);
  if (!inv.ok) return std::nullopt;
  double explained = 0;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) explained += a.At(idx[i], y) * inv.inverse[i * k + j] * a.At(idx[j], y);
  // Clamped so that rounding cannot give a negative residual: Syy = 10 with explained = 10.0000001
  // gives 0.
  return std::max(0.0, a.At(y, y) - explained);
}

// p-value of the partial F test of one term: ssSmall without it, ssLarge with it.
double PartialP(double ssSmall, double ssLarge, double dfError) {
  if (dfError < 1) return 1;
  // With a perfect fit including the term, any loss without it counts as certain and no loss as no
  // evidence.
  if (ssLarge <= 0) return ssSmall > 0 ? 0 : 1;
  // For example ssSmall = 10, ssLarge = 6 and dfError = 12 give F = 4 / 0.5 = 8 on 1 and 12
  // degrees of freedom.
  return FisherUpperTail((ssSmall - ssLarge) / (ssLarge / dfError), 1, dfError);
}

}  // namespace

StepwiseResult StepwiseSelection(const TSymmetricMatrix<double>& matrix, int n, double pEnter, double pRemove,
                                 int maxSteps) {
  StepwiseResult r;
  // The comma expression sets the error and returns r, so selected stays empty on every failure.
  if (matrix.Rows < 1) return r.error = "matrix is empty", r;
  if (!matrix.AllFinite()) return r.error = "matrix holds a value that is not finite", r;
  if (n < 3) return r.error = "too few observations", r;
  if (!(pEnter > 0 && pEnter <= pRemove && pRemove < 1))
    return r.error = "probabilities must satisfy 0 < enter <= remove < 1", r;
  const int m = int(matrix.Rows) - 1;
  for (int i = 0; i <= m; ++i)
    if (!(matrix.At(i, i) >= 0)) return r.error = "matrix has a negative diagonal", r;
  // For example, m = 3 candidates gives 16 steps.
  if (maxSteps <= 0) maxSteps = 4 * (m + 1);

  std::vector<bool>& in = r.selected;
  in.assign(m, false);
  int count = 0;
  // With no candidate in, the residual is the whole corrected sum of squares of y.
  double sse = matrix.At(m, m);
  for (;;) {
    if (r.steps == maxSteps) {
      r.stoppedByGuard = true;
      break;
    }
    // Backward: the weakest term in the model.
    int worst = -1;
    // Only a p-value strictly above pRemove removes a term; on ties the lower index stays chosen.
    double worstP = pRemove, worstSs = 0;
    for (int j = 0; j < m; ++j) {
      if (!in[j]) continue;
      in[j] = false;
      const std::optional<double> without = ResidualSs(matrix, in);
      in[j] = true;
      // Residual degrees of freedom of the current model: n minus count terms minus the intercept.
      const double p = without ? PartialP(*without, sse, n - count - 1) : 1;
      if (without && p > worstP) worst = j, worstP = p, worstSs = *without;
    }
    if (worst >= 0) {
      in[worst] = false;
      --count;
      sse = worstSs;
      ++r.steps;
      continue;
    }
    // Forward: the strongest candidate outside.
    int best = -1;
    double bestP = pEnter, bestSs = 0;
    for (int j = 0; j < m; ++j) {
      if (in[j]) continue;
      in[j] = true;
      const std::optional<double> with = ResidualSs(matrix, in);
      in[j] = false;
      if (!with) continue;
      // One degree fewer than the backward test, since the trial model holds count + 1 terms.
      const double p = PartialP(sse, *with, n - count - 2);
      if (p < bestP) best = j, bestP = p, bestSs = *with;
    }
    if (best < 0) break;
    in[best] = true;
    ++count;
    sse = bestSs;
    ++r.steps;
  }
  return r;
}

}  // namespace numkit
