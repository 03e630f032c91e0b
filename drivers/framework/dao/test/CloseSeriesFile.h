// The store file that the tests of other programs' access to a store start from.
#pragma once

#include "drivers/framework/dao/NvTimeSeriesDaoDB.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace daotest {

// Creates the store file at path, left open in file, with the series "IBM" of one value column
// "Close" holding block: count values, the dates first, then as many closes.
inline void CreateCloseSeries(NvTimeSeriesDaoDB& file, const std::string& path, const double* block, int count) {
  constexpr double kNo = std::numeric_limits<double>::infinity();
  file.SetName(path);
  ASSERT_EQ(file.Open(), 1);
  ASSERT_EQ(file.CreateSeries("IBM"), 1);
  NvTimeSeriesDaoTable* series = file.Find("IBM");
  ASSERT_EQ(series->Open(), 1);
  ASSERT_EQ(series->AddColumn("Close"), 1);
  ASSERT_EQ(series->SetData("Date,Close", kNo, kNo, block, count), 1);
}

}  // namespace daotest
