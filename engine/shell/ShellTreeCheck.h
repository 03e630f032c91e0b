// The shape of a model tree that the shell model relies on, checked once when a file is loaded so that
// pages, Calculate and Update never meet a missing or foreign object.
#pragma once

#include <cstdint>

class KShellModel;

// The id of the first record that breaks the shape, 0 when the tree is sound: the containers input,
// time step, (trend removal, regression)..., output in this order; every sub-model of a container a
// model of that container's element class, each in one place only; every listed series loaded, with its
// mirror chain ending at a series of its own points.
std::uint64_t FindDamagedRecord(const KShellModel& top);
