// What the TeleChart tests do to the fake component: register it in the current registry store,
// fill its state, and take its ProgID away so that only its class id is left.
#pragma once

#include "tests/telechart/FakeTeleChart.h"

#include <optional>
#include <string>

namespace faketc {

// Registers FakeTeleChart.so in the store NV_REGISTRY_PATH names; an error text when that fails.
std::optional<std::string> RegisterFake();
// Removes the ProgIDs "TC2000Dev.cTC2000" and "TC2000Dev.cTC2000.1"; the class stays registered.
void RemoveProgIds();

// The fake's state, emptied. The fake stays mapped for the rest of the process.
State& ResetFake();

// A security of n daily bars ending on the OLE date last, newest first: Open = base + age,
// High = Open + 1, Low = Open - 1, Close = Open + 0.5, Volume = 1000 + age (age 0 is the newest).
Security MakeSecurity(nvcom::LONG id, const std::string& symbol, const std::string& name, int n, double last,
                      float base = 10);
// yyyymmdd of an OLE date.
nvcom::LONG DayNumber(double date);

}  // namespace faketc
