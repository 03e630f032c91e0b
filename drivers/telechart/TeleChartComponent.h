// The TeleChart developer component "TC2000Dev.cTC2000" as the driver uses it: its connected flag,
// the ids of its securities, their daily bars and the facts that name and describe them.
//
// The component fills arrays that the driver creates empty (lower bound 1) and passes by
// reference; the driver reads each from its lower to its upper bound, and takes at most
// kMaxItems of them whatever bounds come back. Every call throws the automation layer's
// exceptions when the component fails.
#pragma once

#include "platform/com/DispatchDriver.h"

#include <string>
#include <vector>

// Daily bars, newest first, with their yyyymmdd dates as the component gives them.
struct TeleChartBars {
  std::vector<float> open, high, low, close;
  std::vector<nvcom::LONG> volume, date;
  int Count() const { return int(date.size()); }
};

class TeleChartComponent {
 public:
  static constexpr int kMaxItems = 15000;

  // Creates the component by its ProgID, else by its class id. false when neither works.
  bool Create();

  bool IsConnected();
  // The id of every security, in the order the component gives them (at most kMaxItems).
  std::vector<nvcom::LONG> SecurityIds();
  // The bars of a security (at most kMaxItems; arrays of unequal length are cut to the shortest).
  TeleChartBars Prices(nvcom::LONG id);

  std::string Symbol(nvcom::LONG id) { return Text(0x6003000D, id); }
  std::string TableName(nvcom::LONG id) { return Text(0x60030010, id); }
  bool IsActive(nvcom::LONG id) { return Flag(0x6003000F, id); }
  bool IsOptionable(nvcom::LONG id) { return Flag(0x60030012, id); }
  nvcom::LONG ExchangeCode(nvcom::LONG id) { return Number(0x60030011, id); }
  nvcom::LONG CategoryCode(nvcom::LONG id) { return Number(0x60030013, id); }

 private:
  // Each member takes the id by reference.
  std::string Text(nvcom::DISPID member, nvcom::LONG id);
  bool Flag(nvcom::DISPID member, nvcom::LONG id);
  nvcom::LONG Number(nvcom::DISPID member, nvcom::LONG id);

  nvcom::COleDispatchDriver driver_;
};
