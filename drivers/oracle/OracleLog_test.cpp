/*
 * Checks the log line's form with TZ set to UTC: the ctime text without its line end, two tabs,
 * then the message with each "\n" and "\r" turned into a space.
 */
#include "drivers/oracle/OracleLog.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(OracleLog, ALineIsTheCtimeWithoutItsLineEndTwoTabsAndTheMessage) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(OracleLogLine(0, "ORA-00942: table or view does not exist"),
            "Thu Jan  1 00:00:00 1970\t\tORA-00942: table or view does not exist");
  EXPECT_EQ(OracleLogLine(1765432100, "ERROR: no such column;\nError while executing the query\r"),
            "Thu Dec 11 05:48:20 2025\t\tERROR: no such column; Error while executing the query ");
}

}  // namespace
