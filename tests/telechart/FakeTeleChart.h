// FakeTeleChart.so: a test-only stand-in for the TeleChart developer component
// "TC2000Dev.cTC2000". The tests fill its securities through FakeTeleChartState() before the
// driver opens, and read back the calls it saw.
#pragma once

#include "platform/com/ComTypes.h"

#include <string>
#include <vector>

namespace faketc {

inline constexpr nvcom::CLSID kComponentClass{
    0x1E5485CB, 0x1D30, 0x11D4, {0x86, 0x84, 0x00, 0xA0, 0xC9, 0x0C, 0x55, 0x5D}};

struct Bar {
  nvcom::LONG date;  // yyyymmdd
  float open, high, low, close;
  nvcom::LONG volume;
};

struct Security {
  nvcom::LONG id;
  std::string symbol, name;
  nvcom::LONG exchange = 1, category = 1;
  bool optionable = false, active = true;
  std::vector<Bar> bars;  // newest first, as the component gives them
};

struct State {
  bool connected = true;
  std::vector<Security> securities;  // in the order GetSymbols gives them
  nvcom::LONG lowerBound = 1;        // of the arrays the component hands back
  int extraIds = 0;                  // ids without a security appended by GetSymbols
  // Every call, in order: "Connected", "GetIDsOfNames <name> <lcid>", "GetSymbols",
  // "GetPrices <id> <max>", and "<member> <id>" for Symbol, Name, IsActive, Exchange, Optionable, Category.
  std::vector<std::string> calls;
  bool recordCalls = true;
};

}  // namespace faketc

// The fake's one state, shared by all its objects.
extern "C" __attribute__((visibility("default"))) faketc::State* FakeTeleChartState();
