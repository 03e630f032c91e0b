/*
 * Tests the date reader on the accepted forms and on refused texts, the body reader on mixed good
 * and bad lines and on bodies that are not quote tables, and the URL builder on encoding and its
 * refusals.
 */
#include "drivers/yahoo/QuoteCsv.h"
#include "drivers/yahoo/QuoteRequest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kMissing = std::numeric_limits<double>::infinity();
// This is the serial day of 3 January 2000 in the OLE date count; a time of day adds a fraction of
// a day, so 12:00 adds 0.5 and 06:00 adds 0.25.
constexpr double k3Jan2000 = 36528;

TEST(QuoteDate, ReadsTheUnitedStatesForms) {
  const struct {
    const char* text;
    double date;
  } cases[] = {
      {"2000-01-03", k3Jan2000},
      {"2000/01/03", k3Jan2000},
      {"1/3/2000", k3Jan2000},
      {"01/03/2000", k3Jan2000},
      {"1/3/00", k3Jan2000},
      {"3-Jan-00", k3Jan2000},
      {"3-jan-2000", k3Jan2000},
      {"3-January-2000", k3Jan2000},
      {" 2000-01-03 ", k3Jan2000},
      {"2000-01-03 12:00", k3Jan2000 + 0.5},
      {"2000-01-03T06:00:00", k3Jan2000 + 0.25},
      {"3-Jan-99", 36163},
      {"1/1/30", 10959},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto date = ReadQuoteDate(c.text);
    ASSERT_TRUE(date);
    EXPECT_DOUBLE_EQ(*date, c.date);
  }
}

TEST(QuoteDate, RefusesWhatIsNotADate) {
  // "1/3/200" has a three-digit year. "99999-01-01" has a year too long for ReadInt. "9999-12-31"
  // is a real day but lies beyond the 365000-day limit.
  for (const char* text : {"", "Date", "2000-13-01", "2000-02-30", "3-Foo-00", "1/3", "1/3/200", "2000-01-03 25:00",
                           "2000-01-03 junk", "99999-01-01", "3-Jan-00-1", "1-1-1-1", "9999-12-31", "٣/١/٢٠٠٠"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadQuoteDate(text));
  }
}

// "junk line" and "30-Feb-00" are the two skipped lines, and the blank "\r\n" line is ignored
// without being counted.
TEST(QuoteBody, ReadsLinesAndKeepsOnlySoundOnes) {
  std::string reason;
  const auto body = ReadQuoteBody(
      "Date,Open,High,Low,Close,Volume\r\n"
      "2000-01-04,1.5,2,1,1.75,1000\r\n"
      "\r\n"
      "junk line\n"
      "2000-01-03,\"1,5\",2,x,,900,extra\n"
      "30-Feb-00,1,1,1,1,1\n"
      "2000-01-05,1\n"
      "2000-01-06,1,2,3,4,5",
      &reason);
  ASSERT_TRUE(body) << reason;
  EXPECT_EQ(body->columns, (std::vector<std::string>{"Open", "High", "Low", "Close", "Volume"}));
  EXPECT_EQ(body->skippedLines, 2);
  ASSERT_EQ(body->rows.size(), 4u);
  // 36529 is one day after k3Jan2000, which shows the "\r" was stripped before the first data
  // line's date was read.
  EXPECT_EQ(body->rows[0].date, 36529);
  EXPECT_EQ(body->rows[0].values, (std::vector<double>{1.5, 2, 1, 1.75, 1000}));
  // The quoted "1,5", "x" and the empty field are missing, and the seventh field "extra" is
  // dropped.
  EXPECT_EQ(body->rows[1].values, (std::vector<double>{kMissing, 2, kMissing, kMissing, 900}));
  // "2000-01-05,1" fills only Open; the four columns it lacks keep the marker.
  EXPECT_EQ(body->rows[2].values, (std::vector<double>{1, kMissing, kMissing, kMissing, kMissing}));
  // The last line has no "\n" and is still read.
  EXPECT_EQ(body->rows[3].values, (std::vector<double>{1, 2, 3, 4, 5}));
  // A byte-order mark before the header is no part of it.
  const auto marked = ReadQuoteBody(
      "\xEF\xBB\xBF"
      "Date,Close\n2000-01-03,1\n",
      &reason);
  ASSERT_TRUE(marked) << reason;
  EXPECT_EQ(marked->columns, std::vector<std::string>{"Close"});
}

TEST(QuoteBody, RefusesBodiesThatAreNoQuoteTable) {
  for (const char* text :
       {"", "<html>No data available</html>", "Date,Open\nNo Prices in this date range\n", "<html>Not found</html>",
        "Date\n2000-01-03\n", "Date,Open,,Close\n", "Date,Open,Open\n", "Date,\"Adj, Close\"\n", "Date,Open,date\n",
        "Date,Open,OPEN\n", "junk\nDate,Open\n2000-01-03,1\n", "<html><p>Date, nothing</p></html>\n",
        "Updated,Date,Close\n2000-01-03,1,2\n"}) {
    SCOPED_TRACE(text);
    std::string reason;
    const auto body = ReadQuoteBody(text, &reason);
    // Besides failing, each refusal must also set a reason.
    EXPECT_FALSE(body);  // the first line is the header, and it must start with "Date"
    EXPECT_FALSE(reason.empty());
  }
}

TEST(QuoteRequest, FillsTheQueryAndEncodesTheSymbol) {
  std::string error;
  // Start 36528 becomes 1/3/2000 and end 36530.5 becomes 1/5/2000. The host's trailing '/' is
  // removed, '&' and ' ' in the symbol are encoded, and '.' is kept.
  EXPECT_EQ(QuoteUrl("http://127.0.0.1:8080/", "A&B C.L", 36528, 36530.5, &error),
            "http://127.0.0.1:8080/table.csv?a=1&b=3&c=2000&d=1&e=5&f=2000&s=A%26B%20C.L&y=0&g=d&ignore=.csv");
  EXPECT_FALSE(QuoteUrl("", "IBM", 0, 1, &error));
  EXPECT_FALSE(QuoteUrl("https://host", "IBM", 0, 1, &error));
  EXPECT_FALSE(QuoteUrl("http://host", "IB\nM", 0, 1, &error));
  // An infinite start has no calendar day, so ToDateTime fails and no URL is built.
  EXPECT_FALSE(QuoteUrl("http://host", "IBM", kMissing, 1, &error));
}

}  // namespace
