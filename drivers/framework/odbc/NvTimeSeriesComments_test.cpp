/*
 * Runs NvTimeSeriesComments against each backend named in the instantiation at the end, on a fresh
 * table per test that is created, opened and seeded with the series rows Alpha, Beta and Gamma.
 * The tests cover three areas: single comments with awkward text, multi-series transfers through
 * the text-table format, and reserved field names refused in every letter case and through every
 * writing entry point.
 */
#include "drivers/framework/odbc/NvTimeSeriesComments.h"
#include "drivers/framework/odbc/test/OdbcFrameFixture.h"

#include <cstring>

namespace {

// Each test starts with an open store holding three series rows and no comment fields; TearDown
// closes the store before the fixture tears down its connection.
class CommentsTest : public OdbcFrameFixture {
 protected:
  void SetUp() override {
    OdbcFrameFixture::SetUp();
    name_ = NewTableName("comments");
    ASSERT_EQ(store_.Create(name_.c_str()), 1);
    ASSERT_EQ(store_.Open(name_.c_str()), 1);
    for (const char* series : {"Alpha", "Beta", "Gamma"}) ASSERT_EQ(store_.AddRow(series), 1);
  }
  void TearDown() override {
    store_.Close();
    OdbcFrameFixture::TearDown();
  }

  std::string name_;
  // Base-class members are initialized before derived ones, so connection_ is ready when the store
  // is built.
  NvTimeSeriesComments store_{connection_};
};

TEST_P(CommentsTest, SingleCommentsAddFieldsAndRoundTripAnyText) {
  EXPECT_EQ(store_.NumComments(), 0);
  // Quotes, commas, a semicolon and a line break must come back byte for byte, which holds only if
  // the text never becomes part of the SQL.
  const std::string hostile = "it's \"quoted\", with commas;\nand a line break";
  ASSERT_EQ(store_.SetCommentText("Beta", "Symbol", hostile.c_str()), 1);
  EXPECT_EQ(store_.NumComments(), 1);
  EXPECT_STREQ(store_.GetCommentName(0), "Symbol");
  EXPECT_EQ(store_.GetCommentName(1), nullptr);
  EXPECT_EQ(store_.GetCommentText("Beta", "Symbol"), hostile);
  // A series with a row but no value reads as empty; a series without a row, or a field that does
  // not exist, reads as null.
  EXPECT_STREQ(store_.GetCommentText("Alpha", "Symbol"), "");
  EXPECT_EQ(store_.GetCommentText("Delta", "Symbol"), nullptr);
  EXPECT_EQ(store_.GetCommentText("Beta", "Country"), nullptr);

  EXPECT_EQ(store_.SetCommentText("Delta", "Symbol", "x"), 0) << "a series without a row is not added";
  EXPECT_EQ(store_.GetRowCount(), 3);
  // 300 bytes is over kCommentWidth (255), and the stored value must stay as it was.
  EXPECT_EQ(store_.SetCommentText("Beta", "Symbol", std::string(300, 'x').c_str()), 0)
      << "a text longer than the field fails instead of being cut";
  EXPECT_EQ(store_.GetCommentText("Beta", "Symbol"), hostile);
  EXPECT_EQ(store_.SetCommentText("", "Symbol", "x"), 0);

  ASSERT_EQ(store_.DeleteRow("Beta"), 1);
  EXPECT_EQ(store_.RowNames(), (std::vector<std::string>{"Alpha", "Gamma"}));
  // Adding a series that already has a row succeeds without a second row, so the count stays 2.
  EXPECT_EQ(store_.AddRow("Alpha"), 1);
  EXPECT_EQ(store_.GetRowCount(), 2);
}

TEST_P(CommentsTest, MultiSeriesTransfersUseTheTextTable) {
  ASSERT_EQ(store_.SetCommentText("Alpha", "Name", "First, Inc."), 1);
  char buffer[512] = "";
  ASSERT_EQ(store_.GetComments("", "Name", buffer, sizeof buffer), 1);
  // In the table, a cell holding a comma is quoted, an unset comment is an empty cell, and rows
  // are joined by line breaks with none after the last.
  EXPECT_STREQ(buffer, "Series Name,Name\nAlpha,\"First, Inc.\"\nBeta,\nGamma,");

  // X is new, Y exists; every listed series with a row gets the same values, a third value is ignored.
  ASSERT_EQ(store_.SetCommentText("Alpha", "Y", "old"), 1);
  // Delta has no row and is skipped; the third value "c" matches no listed field.
  ASSERT_EQ(store_.SetComments("Alpha,Gamma,Delta", "X,Y", "a,b,c"), 1);
  EXPECT_STREQ(store_.GetCommentText("Gamma", "X"), "a");
  EXPECT_STREQ(store_.GetCommentText("Alpha", "Y"), "b");
  EXPECT_STREQ(store_.GetCommentText("Beta", "X"), "");
  EXPECT_EQ(store_.GetRowCount(), 3);

  // A one-character first series name means all series; an unknown field reads as one blank.
  ASSERT_EQ(store_.GetComments("A", "X,Unknown", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "Series Name,X,Unknown\nAlpha,a, \nBeta,, \nGamma,a, ");

  // A request table in the text itself, written back as it reads.
  const char* request = "Series Name,Note\nBeta,\"say \"\"hi\"\", then\nbye\"";
  ASSERT_EQ(store_.SetComments(nullptr, nullptr, request), 1);
  EXPECT_STREQ(store_.GetCommentText("Beta", "Note"), "say \"hi\", then\nbye");
  // The 12-byte buffer holds exactly "Series Name" plus its terminator, so the request is a header
  // with no series rows.
  char small[12];
  std::strcpy(small, "Series Name");
  EXPECT_EQ(store_.GetComments(nullptr, nullptr, small, sizeof small), 0) << "a header alone is no request";
}

TEST_P(CommentsTest, ReservedNamesAreRefusedThroughEveryDoorInAnyCase) {
  // Each spelling is tried through SetCommentText, through the lists of SetComments and through a
  // request table.
  for (const std::string name : {"RowName", "ROWNAME", "rowname", "File", "FILE", "file"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(store_.SetCommentText("Alpha", name.c_str(), "x"), 0);
    EXPECT_EQ(store_.SetComments("Alpha", ("Symbol," + name).c_str(), "s,x"), 0);
    EXPECT_EQ(store_.SetComments(nullptr, nullptr, ("Series Name,Symbol," + name + "\nAlpha,s,x").c_str()), 0);
  }
  // Every request in the loop also named Symbol, so it would have been added had the check not
  // come before any field is added.
  EXPECT_EQ(store_.NumComments(), 0) << "no field was added, not even the other one";
  EXPECT_EQ(store_.RowNames(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

// Each test runs once per backend string.
INSTANTIATE_TEST_SUITE_P(Backends, CommentsTest, testing::Values("postgres", "sqlite"));

}  // namespace
