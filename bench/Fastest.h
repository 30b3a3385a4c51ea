#pragma once
// The statistic the ratios are taken from: the fastest repetition. Another
// process on the machine can only add time to a run, so the fastest one is
// the closest to the cost of the code itself, for a measurement and its
// baseline alike.

#include <algorithm>
#include <vector>

namespace bench {

inline double fastest(const std::vector<double>& repetitions)
{
    return repetitions.empty() ? 0.0 : *std::min_element(repetitions.begin(), repetitions.end());
}

} // namespace bench
