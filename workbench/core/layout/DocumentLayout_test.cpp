// The layout readers on folders built byte by byte, as the old program and damaged files leave them.
#include "engine/store/KFolder.h"
#include "workbench/core/layout/ShellDocLayout.h"
#include "workbench/core/layout/TableDocLayout.h"
#include "workbench/core/layout/ViewPlacementLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <initializer_list>
#include <string>

namespace {

// Appends each value to the named file through WriteInt; the readers decode the file four bytes
// per value, as the 8-byte ActiveCell check below shows.
void Ints(KFolder& folder, const char* name, std::initializer_list<std::int32_t> values) {
  KFile* file = folder.GetFile(name);
  for (std::int32_t v : values) file->WriteInt(v);
}

// Sets the file's raw bytes, for files that are too short or have odd content that WriteInt cannot
// produce.
void Bytes(KFolder& folder, const char* name, const std::string& bytes) {
  folder.GetFile(name)->SetContent(bytes.data(), static_cast<int>(bytes.size()));
}

// One view folder as the old program writes it.
void View(KFolder& views, int i, std::int32_t show, LayoutRect r) {
  KFolder* view = views.GetFolder(std::to_string(i).c_str());
  Ints(*view, "showCmd", {show});
  // The minimum and maximum positions are fixed; only the show code and the normal rectangle vary
  // from call to call.
  Ints(*view, "ptMinPosition", {-1, -1});
  Ints(*view, "ptMaxPosition", {-4, -23});
  Ints(*view, "rcNormalPosition", {r.left, r.top, r.right, r.bottom});
}

// Counts direct children, so tests can show that reading created no folder or file.
int ChildCount(const KFolder& folder) { return static_cast<int>(folder.Children().size()); }

}  // namespace

TEST(ViewPlacementLayout, ReadsEachViewAndLeavesDamagedOnesAtTheirDefault) {
  KFolder layout("FormLayout");
  KFolder* views = layout.GetFolder("Views");
  View(*views, 1, 3, {10, 20, 410, 320});
  // 2 is missing, 3 has an unknown show code, 4 an empty rectangle, 5 a short rectangle file.
  View(*views, 3, 9, {0, 0, 100, 100});
  View(*views, 4, 1, {50, 50, 50, 80});
  View(*views, 5, 1, {0, 0, 100, 100});
  // Twelve bytes hold three int32 values, one short of the four a rectangle needs.
  Bytes(*views->GetFolder("5"), "rcNormalPosition", std::string(12, '\1'));
  View(*views, 6, 6, {5, 5, 105, 105});
  Ints(layout, "ViewsCount", {6});

  // The result has one entry per view up to the count, with view i at index i-1 and a null entry
  // for a view that is missing or damaged.
  const auto placements = ReadViewPlacements(layout, 6);
  ASSERT_TRUE(placements);
  ASSERT_EQ(placements->size(), 6u);
  ASSERT_TRUE((*placements)[0]);
  EXPECT_EQ((*placements)[0]->show, FrameShow::kMaximized);
  EXPECT_EQ((*placements)[0]->normalPosition.right, 410);
  EXPECT_EQ((*placements)[0]->maxPosition.y, -23);
  for (int i : {1, 2, 3, 4}) EXPECT_FALSE((*placements)[i]) << "view " << i + 1;
  ASSERT_TRUE((*placements)[5]);
  EXPECT_EQ((*placements)[5]->show, FrameShow::kMinimizedInactive);
}

TEST(ViewPlacementLayout, NothingWithoutViewsOrCount) {
  KFolder noCount, noViews, countIsFolder;
  View(*noCount.GetFolder("Views"), 1, 1, {0, 0, 10, 10});
  Ints(noViews, "ViewsCount", {1});
  View(*countIsFolder.GetFolder("Views"), 1, 1, {0, 0, 10, 10});
  // This is a folder under the count's name, so the count read finds no file and fails.
  countIsFolder.GetFolder("ViewsCount");
  for (const KFolder* layout : {&noCount, &noViews, &countIsFolder}) EXPECT_FALSE(ReadViewPlacements(*layout, 1));
}

TEST(ViewPlacementLayout, AHugeCountStopsAtTheRealViewsPromptlyAndCreatesNothing) {
  // INT_MAX must be cut to the limit of 2 passed below, while a count of 0 or below gives an empty
  // list rather than nothing.
  for (std::int32_t stored : {INT_MAX, -5, 0}) {
    KFolder layout;
    View(*layout.GetFolder("Views"), 1, 1, {0, 0, 200, 100});
    Ints(layout, "ViewsCount", {stored});
    const auto start = std::chrono::steady_clock::now();
    const auto placements = ReadViewPlacements(layout, 2);
    // Finishing in under a second shows that the loop is bounded by the limit, not by the stored
    // count.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_TRUE(placements);
    EXPECT_EQ(placements->size(), stored > 0 ? 2u : 0u) << stored;
    // Views still holds only view 1, and the layout only Views and ViewsCount: asking for the
    // missing view 2 created nothing.
    EXPECT_EQ(ChildCount(*layout.Find("Views")->folder), 1);
    EXPECT_EQ(ChildCount(layout), 2);
  }
}

TEST(ViewPlacementLayout, WrittenPlacementsReadBack) {
  KFolder layout;
  const std::vector<WindowPlacement> written = {{FrameShow::kNormal, {-1, -1}, {-4, -4}, {1, 2, 301, 202}},
                                                {FrameShow::kMaximized, {0, 0}, {0, 0}, {7, 8, 90, 100}}};
  WriteViewPlacements(layout, written);
  // Compares the first byte only, which is the low byte of the little-endian count.
  EXPECT_EQ(*layout.GetFile("ViewsCount")->GetData(), 2);
  const auto read = ReadViewPlacements(layout, 2);
  ASSERT_TRUE(read && (*read)[0] && (*read)[1]);
  EXPECT_EQ((*read)[0]->normalPosition.bottom, 202);
  EXPECT_EQ((*read)[1]->show, FrameShow::kMaximized);
}

TEST(ViewPlacementLayout, PlaceInAreaKeepsFramesVisible) {
  struct Case {
    LayoutRect rect;
    bool placed;
  } cases[] = {
      {{10, 10, 300, 200}, true},
      {{-200, -100, 100, 100}, true},  // partly off the area, as dragged frames are
      {{5000, 5000, 5400, 5300}, false},
      {{-900, 10, -10, 200}, false},
      {{780, 10, 1000, 200}, true},
      {{790, 10, 1000, 200}, false},  // a sliver of 10 pixels is not enough
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false},
      {{0, 0, INT_MAX, INT_MAX}, true},
      {{10, 10, 10, 10}, false},
  };
  // The area is 800 by 600. A frame partly off the area is kept, and one wholly off the area or
  // empty is not. At the right edge, 20 visible pixels are enough where 10 are not.
  for (const Case& c : cases) {
    const auto placed = PlaceInArea(c.rect, 800, 600);
    EXPECT_EQ(placed.has_value(), c.placed) << c.rect.left << "," << c.rect.top;
    if (placed) {
      // Width and height are taken in 64 bits because right minus left of arbitrary int32 values
      // can overflow. Even the 0..INT_MAX rectangle must come back at most 32767 wide and high.
      EXPECT_LE(std::int64_t{placed->right} - placed->left, 32767);
      EXPECT_LE(std::int64_t{placed->bottom} - placed->top, 32767);
    }
  }
}

TEST(TableDocLayout, ReadsTheOldProgramsEntries) {
  KFolder layout;
  Ints(layout, "ActiveCell", {5, 2});
  Ints(layout, "ColWidth", {14, 9});
  Ints(layout, "TitleHeight", {30});
  Bytes(layout, "FixTitle", std::string(1, '\1'));
  // Two bytes: 0 for the column header and 1 for the row header.
  Bytes(layout, "ShowHeader", std::string("\0\1", 2));
  const TableViewLayout read = ReadTableViewLayout(layout);
  ASSERT_TRUE(read.activeCell);
  EXPECT_EQ(read.activeCell->row, 5);
  EXPECT_EQ(read.activeCell->column, 2);
  EXPECT_EQ(read.dateColumnWidth, 14);
  EXPECT_EQ(read.valueColumnWidth, 9);
  EXPECT_EQ(read.titleHeight, 30);
  EXPECT_TRUE(read.fixTitle);
  EXPECT_EQ(read.showColumnHeader, false);
  EXPECT_EQ(read.showRowHeader, true);
}

TEST(TableDocLayout, DamagedValuesAreClampedOrLeftOut) {
  KFolder layout;
  // A negative row drops the whole cell, even though the column 3 is valid.
  Ints(layout, "ActiveCell", {-1, 3});
  Ints(layout, "ColWidth", {-20, 100000});
  Ints(layout, "TitleHeight", {INT_MIN});
  Bytes(layout, "ShowHeader", std::string(1, '\0'));  // one of the two bools only
  layout.GetFolder("FixTitle");
  const TableViewLayout read = ReadTableViewLayout(layout);
  EXPECT_FALSE(read.activeCell);
  // -20 and 100000 clamp to 1 and 255, and INT_MIN clamps to 1.
  EXPECT_EQ(read.dateColumnWidth, 1);
  EXPECT_EQ(read.valueColumnWidth, 255);
  EXPECT_EQ(read.titleHeight, 1);
  EXPECT_FALSE(read.fixTitle);
  // EXPECT_FALSE on the optional checks that it holds no value: one byte is too short for the two
  // bools.
  EXPECT_FALSE(read.showColumnHeader);
  EXPECT_FALSE(ReadTableViewLayout(KFolder()).titleHeight);
}

TEST(TableDocLayout, WrittenEntriesReadBack) {
  KFolder layout;
  TableViewLayout written;
  written.activeCell = GridCell{3, 1};
  written.dateColumnWidth = 18;
  written.valueColumnWidth = 12;
  written.titleHeight = 30;
  written.fixTitle = true;
  written.showColumnHeader = false;
  written.showRowHeader = true;
  WriteTableViewLayout(layout, written);
  EXPECT_EQ(layout.GetFile("ActiveCell")->GetSize(), 8);
  const TableViewLayout read = ReadTableViewLayout(layout);
  EXPECT_EQ(read.activeCell->row, 3);
  EXPECT_EQ(read.valueColumnWidth, 12);
  EXPECT_TRUE(read.fixTitle);
  EXPECT_EQ(read.showColumnHeader, false);

  KFolder none;
  // A default layout writes -1, -1 for the cell, which the reader turns back into no cell.
  WriteTableViewLayout(none, TableViewLayout{});
  EXPECT_FALSE(ReadTableViewLayout(none).activeCell);
}

TEST(ShellDocLayout, ActiveNodeKeepsTheLow32BitsAndExpandedDefaultsToTrue) {
  KFolder layout;
  WriteShellViewLayout(layout, 0x123456789ABCDEF0ull, false);
  // 0x123456789ABCDEF0 keeps only its low 32 bits, 0x9ABCDEF0, in a 4-byte file.
  EXPECT_EQ(layout.GetFile("ActiveNode")->GetSize(), 4);
  const ShellViewLayout read = ReadShellViewLayout(layout);
  EXPECT_EQ(read.activeNode, 0x9ABCDEF0u);
  EXPECT_FALSE(read.expanded);

  const ShellViewLayout empty = ReadShellViewLayout(KFolder());
  // With no files there is no node, while expanded falls back to true.
  EXPECT_FALSE(empty.activeNode);
  EXPECT_TRUE(empty.expanded);
}
