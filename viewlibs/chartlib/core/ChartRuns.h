#pragma once

#include <utility>
#include <vector>

// The runs [begin, end) of finite values, which a chart draws as joined lines: a missing value
// (+infinity) or any other value that is not finite splits a series into runs.
std::vector<std::pair<int, int>> ContinuousRuns(const std::vector<double>& values);
