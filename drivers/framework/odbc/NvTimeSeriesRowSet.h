// The row layer: multi-row writes (block writes, date runs, column and record updates) go to the
// server as parameter arrays in one transaction instead of one statement per row.
#pragma once

#include "drivers/framework/odbc/NvTimeSeriesRowSetBase.h"

class NvTimeSeriesRowSet : public NvTimeSeriesRowSetBase {
 protected:
  void ExecuteRows(const std::string& sql, const std::vector<odbc::Kind>& kinds,
                   const std::vector<const double*>& columns, std::size_t rows) override;
};
