#include "common/NvUtil.h"
#include "explorer/views/core/GraphData.h"
#include "explorer/views/core/InfoSheet.h"
#include "explorer/views/core/NoteEditor.h"
#include "explorer/views/core/test/ViewsTestFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

constexpr double kJan1 = 36526;
const double kInf = NoDate();

std::vector<std::string> Labels(const std::vector<InfoLine>& lines) {
  std::vector<std::string> labels;
  for (const InfoLine& l : lines)
    labels.push_back((l.title ? "#" : "") + l.label + (l.text.empty() ? "" : " " + l.text));
  return labels;
}

std::vector<double> Range(int count) {
  std::vector<double> dates;
  for (int i = 0; i < count; ++i) dates.push_back(kJan1 + i);
  return dates;
}

using InfoTest = ViewsTest;

TEST_F(InfoTest, SectionsListTheCommentsThatExist) {
  EXPECT_TRUE(ReadInfoLines({}).empty());
  const ViewTable t = Table("T");
  MakeTable(t, {"Close"}, {kJan1});
  EXPECT_THAT(Labels(ReadInfoLines(t)), ElementsAre("#General Info", "", "#Data Ranges"));

  SetComment(t, "Frame", "Day");
  SetComment(t, "Symbol", "ABC");
  SetComment(t, "LastDateTime", "2000-01-01");
  SetComment(t, "LinkServer", "Remote");
  SetComment(t, "LinkTable", "XYZ");
  EXPECT_THAT(Labels(ReadInfoLines(t)),
              ElementsAre("#General Info", "Symbol: ABC", "Frame: Day", "", "#Data Ranges", "End: 2000-01-01", "",
                          "#Data Origin", "Link Server: Remote", "Link Table: XYZ"));

  // A store that keeps its comment fields reads a removed link as empty: no link either.
  SetComment(t, "LinkServer", "");
  EXPECT_EQ(Labels(ReadInfoLines(t)).back(), "End: 2000-01-01");
}

class NotesTest : public ViewsTest {
 protected:
  NoteEditor notes_{prompts_};
};

TEST_F(NotesTest, SaveWritesOnlyChangesAndClearEmptiesTheNote) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Close"}, {kJan1});
  notes_.Refresh({});
  EXPECT_FALSE(notes_.Enabled());
  notes_.Refresh(t);
  EXPECT_TRUE(notes_.Enabled());
  EXPECT_EQ(notes_.Text(), "");
  EXPECT_EQ(notes_.MaxLength(), 259) << "limited before the first note too";

  ASSERT_TRUE(notes_.Save("Split 2:1 in March"));
  notes_.Refresh(t);
  EXPECT_EQ(notes_.Text(), "Split 2:1 in March");
  EXPECT_EQ(notes_.MaxLength(), 259);

  // Unchanged text is not written: a table that refuses the write reports nothing.
  SetComment(t, "TestRefuse", "SetCommentText");
  EXPECT_TRUE(notes_.Save("Split 2:1 in March"));
  EXPECT_TRUE(prompts_.notices.empty());
  EXPECT_FALSE(notes_.Save("changed"));
  EXPECT_FALSE(notes_.Save(std::string(300, 'x')));
  ASSERT_EQ(prompts_.notices.size(), 2u);
  EXPECT_EQ(prompts_.notices[0].first, "Cannot save the notes.");
  EXPECT_EQ(prompts_.notices[1].first, "The notes are too long to be saved: at most 259 characters fit.");
  SetComment(t, "TestRefuse", "");

  ASSERT_TRUE(notes_.Clear());
  notes_.Refresh(t);
  EXPECT_EQ(notes_.Text(), "");
}

// Clear leaves nothing for Save to skip: a note typed after it is stored, and Save right after it
// keeps the note empty.
TEST_F(NotesTest, ClearThenSaveStoresWhatTheEditorShows) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Close"}, {kJan1});
  notes_.Refresh(t);
  ASSERT_TRUE(notes_.Save("old"));
  ASSERT_TRUE(notes_.Clear());
  EXPECT_EQ(notes_.Text(), "");
  ASSERT_TRUE(notes_.Save(""));
  std::string stored;
  ReadComment(t, kNotesComment, 260, stored);
  EXPECT_EQ(stored, "");
  ASSERT_TRUE(notes_.Save("old"));
  ASSERT_TRUE(ReadComment(t, kNotesComment, 260, stored));
  EXPECT_EQ(stored, "old");
}

// A note the driver could not save stays unsaved in the editor: it is told, and the same text is
// written and saved again by the next Save once the store takes it.
TEST_F(NotesTest, ARefusedSaveLeavesTheNoteUnsavedForTheNextSave) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Close"}, {kJan1});
  notes_.Refresh(t);
  nvtest::DriverCallLog log(nvtest::TestFolder() / "calls.log");
  const auto saves = [&] { return log.Count("\tCloseTable T"); };

  SetComment(t, "TestRefuse", "CloseTable");
  saves();
  EXPECT_FALSE(notes_.Save("Split 2:1 in March"));
  EXPECT_EQ(saves(), 1);
  ASSERT_EQ(prompts_.notices.size(), 1u);
  EXPECT_EQ(prompts_.notices[0].first, "The changes to the table \"T\" could not be saved.");
  EXPECT_EQ(prompts_.notices[0].second, SheetIcon::Error);
  EXPECT_EQ(notes_.Text(), "") << "the editor still holds the note as unsaved";

  SetComment(t, "TestRefuse", "");
  saves();
  EXPECT_TRUE(notes_.Save("Split 2:1 in March"));
  EXPECT_EQ(saves(), 1) << "the retry saves the table";
  EXPECT_EQ(prompts_.notices.size(), 1u);
  notes_.Refresh(t);
  EXPECT_EQ(notes_.Text(), "Split 2:1 in March");
}

// The page is read-only for a table that cannot store a note (a store with comment names of its
// own refuses others); finding out writes nothing.
TEST_F(NotesTest, ATableThatCannotStoreANoteIsReadOnly) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Close"}, {kJan1});
  notes_.Refresh(t);
  EXPECT_TRUE(notes_.Writable());
  SetComment(t, "TestRefuse", "SetCommentText");
  notes_.Refresh(t);
  EXPECT_FALSE(notes_.Writable());
  notes_.Refresh({kReadOnly, "Seeded", "Quotes"});
  EXPECT_FALSE(notes_.Writable());
  std::string stored;
  EXPECT_FALSE(ReadComment(t, kNotesComment, 260, stored));
}

using ChartTest = ViewsTest;

TEST_F(ChartTest, ChartsPricesFirstAndLeavesVolumeOut) {
  GraphData chart;
  chart.Fill({kServer, "Seeded", "Quotes"});
  EXPECT_THAT(chart.ColumnNames(), ElementsAre("Open", "High", "Low", "Close"));
  EXPECT_TRUE(chart.StockLayout());

  MakeTable(Table("T"), {"OI", "Close", "volume", "High", "Low", "Avg"}, Range(3));
  chart.Fill(Table("T"));
  EXPECT_THAT(chart.ColumnNames(), ElementsAre("High", "Low", "Close", "Avg"));
  EXPECT_FALSE(chart.StockLayout());

  chart.Fill({});
  EXPECT_EQ(chart.Total(), 0u);
  EXPECT_TRUE(chart.ColumnNames().empty());
}

TEST_F(ChartTest, WindowZoomAndScroll) {
  MakeTable(Table("Short"), {"Close"}, Range(30));
  GraphData chart;
  chart.Fill(Table("Short"));
  EXPECT_EQ(chart.Window(), 30u);
  EXPECT_FALSE(chart.ScrollBarShown());
  EXPECT_FALSE(chart.CanZoomOut());
  EXPECT_EQ(chart.Shown().labels.size(), 30u);

  // A short or empty table leaves the zoom as it was: the next, long table shows 50 points again.
  MakeTable(Table("Long"), {"Close"}, Range(200));
  MakeTable(Table("Empty"), {"Close"}, {});
  chart.Fill(Table("Empty"));
  EXPECT_EQ(chart.Window(), 0u);
  chart.Fill(Table("Long"));
  EXPECT_EQ(chart.Window(), 50u);
  EXPECT_EQ(chart.Shown().labels.size(), 50u);
  EXPECT_TRUE(chart.CanZoomIn());
  // A zoom the user chose holds for the tables shown after.
  chart.ZoomIn();
  chart.ZoomIn();
  chart.ZoomOut();
  EXPECT_EQ(chart.Window(), 24u);
  chart.Fill(Table("Short"));
  chart.Fill(Table("Long"));
  EXPECT_EQ(chart.Window(), 24u);

  GraphData fresh;
  fresh.Fill(Table("Long"));
  EXPECT_EQ(fresh.Window(), 50u);
  EXPECT_TRUE(fresh.ScrollBarShown());
  EXPECT_EQ(fresh.Position(), 200u);
  EXPECT_EQ(fresh.Shown().series[0].front(), 151.0);  // values 1..200: the last 50 points
  EXPECT_TRUE(fresh.Scroll(-50));                     // a page left
  const ChartPoints points = fresh.Shown();
  EXPECT_EQ(points.series[0].front(), 101.0);  // points 100..149
  EXPECT_EQ(points.series[0].back(), 150.0);
  EXPECT_EQ(points.labels.front(), "10 Apr");
  EXPECT_TRUE(fresh.Scroll(-1000));
  EXPECT_EQ(fresh.Position(), 50u);
  EXPECT_FALSE(fresh.Scroll(-1));

  for (int i = 0; i < 5; ++i) fresh.ZoomIn();  // 50, 25, 12, 6, 3 -> 2
  EXPECT_EQ(fresh.Window(), 2u);
  EXPECT_FALSE(fresh.CanZoomIn());
}

TEST_F(ChartTest, MissingValuesAreGapsAndIntradayLabelsHaveTimes) {
  MakeTable(Table("T"), {"Close"}, {kJan1 + 0.5, kJan1 + 1.5, kJan1 + 2.5, kJan1 + 3.5}, {{1}, {kInf}, {3}, {4}});
  SetComment(Table("T"), "Frame", "Intraday");
  GraphData chart;
  chart.Fill(Table("T"));
  const ChartPoints points = chart.Shown();
  EXPECT_THAT(points.labels, ElementsAre("1 Jan 12:00", "2 Jan 12:00", "3 Jan 12:00", "4 Jan 12:00"));
  EXPECT_THAT(ContinuousRuns(points.series[0]), ElementsAre(Pair(0, 1), Pair(2, 4)));
  EXPECT_EQ(ChartLabel(kInf, false), " ");
}

}  // namespace
