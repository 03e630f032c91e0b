/*
 * Checks the layout record: a written layout keeps its names in write order, survives a
 * serialise-and-parse round trip and reads back with the same values, including the largest id; a
 * folder without "Forms" gives no plan and gains nothing; and forms with bad or short values are
 * skipped, reading stops at the first missing number, and reading changes none of the record's
 * bytes.
 */
#include "workbench/core/LayoutRecord.h"

#include "engine/store/KFile.h"
#include "engine/store/KFolder.h"
#include "engine/store/KRecordFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A form folder as another writer may leave it: any files, in any order, of any length.
KFolder* AddRawForm(KFolder& forms, const char* name, std::int32_t type, std::uint64_t id, int idBytes = 8) {
  // Each form's "DocType" is written as an int, and idBytes cuts "DocID" short, or leaves it out
  // when 0.
  KFolder* form = forms.GetFolder(name);
  form->GetFile("DocType")->WriteInt(type);
  char bytes[8];
  std::memcpy(bytes, &id, 8);
  if (idBytes > 0) form->GetFile("DocID")->Write(bytes, idBytes);
  return form;
}

TEST(LayoutRecordTest, WrittenLayoutReadsBack) {
  KFolder layout("Layout");
  LayoutWriter writer(layout);
  // The largest 64-bit id checks that all eight bytes are written and read back; the marker checks
  // that a form's own layout folder survives.
  writer.AddForm(1, 18446744073709551615ull)->GetFile("Marker")->WriteInt(7);
  writer.AddForm(0, 42);
  writer.Finish(true, 3);

  // The names are the C locale's decimal texts, in write order, and the record round-trips.
  KFolder* forms = layout.Find("Forms")->folder.get();
  std::vector<std::string> names;
  for (const auto& slot : forms->Children()) names.push_back(slot.GetName());
  // The names come out in creation order: the two forms, then the three files written by Finish.
  EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "FormCount", "FormMaximize", "ModelDockState"}));
  KFolder reread;
  ASSERT_TRUE(ParseRecord(SerializeRecord(layout).data(), SerializeRecord(layout).size(), reread));

  const auto plan = ReadLayoutPlan(reread);
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->forms.size(), 2u);
  EXPECT_EQ(plan->forms[0].type, 1);
  EXPECT_EQ(plan->forms[0].id, 18446744073709551615ull);
  ASSERT_TRUE(plan->forms[0].formLayout);
  EXPECT_EQ(plan->forms[0].formLayout->Find("Marker")->file->ReadInt(), 7);
  EXPECT_EQ(plan->forms[1].id, 42u);
  EXPECT_TRUE(plan->maximize);
  EXPECT_EQ(plan->dockState, 3);
}

TEST(LayoutRecordTest, WithoutFormsThereIsNoPlan) {
  KFolder layout("Layout");
  layout.GetFolder("Other");
  EXPECT_FALSE(ReadLayoutPlan(layout));
  EXPECT_EQ(layout.Children().size(), 1u);  // nothing created
}

TEST(LayoutRecordTest, OutsideValuesAreSkipped) {
  struct Case {
    const char* what;
    std::int32_t formCount;
    std::vector<std::uint64_t> expectedIds;
  };
  // Forms 1..6 hold: good, bad type, zero id, short id, type -1, good; folder 7 is missing.
  KFolder layout("Layout");
  KFolder* forms = layout.GetFolder("Forms");
  AddRawForm(*forms, "1", 2, 11);
  AddRawForm(*forms, "2", 6, 12);
  AddRawForm(*forms, "3", 1, 0);
  AddRawForm(*forms, "4", 1, 14, 5);
  AddRawForm(*forms, "5", -1, 15);
  AddRawForm(*forms, "6", 5, 16);
  // Folder "8" follows the gap at 7, so it is never read, whatever the count.
  AddRawForm(*forms, "8", 3, 18);
  // Dock state 5 is above kLayoutMaxDockState, so the plan gets none.
  forms->GetFile("ModelDockState")->WriteInt(5);
  // An empty file is too short for a byte, so maximise stays false.
  forms->GetFile("FormMaximize");  // empty: not maximised
  const Case cases[] = {
      {"all present", 6, {11, 16}},
      {"count beyond the folders stops at the first gap", 1000000, {11, 16}},
      {"count below the folders", 1, {11}},
      {"negative count", -3, {}},
  };
  for (const Case& c : cases) {
    // Raw bytes of the count in the machine's order, which the reader takes as little-endian.
    forms->GetFile("FormCount")->SetContent(reinterpret_cast<const char*>(&c.formCount), 4);
    const std::string before = SerializeRecord(layout);
    const auto plan = ReadLayoutPlan(layout);
    ASSERT_TRUE(plan) << c.what;
    std::vector<std::uint64_t> ids;
    for (const LayoutForm& form : plan->forms) ids.push_back(form.id);
    EXPECT_EQ(ids, c.expectedIds) << c.what;
    EXPECT_FALSE(plan->dockState) << c.what;
    EXPECT_FALSE(plan->maximize) << c.what;
    EXPECT_EQ(SerializeRecord(layout), before) << c.what;
  }
}

// Form 2 is missing, so reading stops there and form 3 is never reached, although the count is 3.
TEST(LayoutRecordTest, FormsOneAndThreeReopenOnlyTheFirst) {
  KFolder layout("Layout");
  KFolder* forms = layout.GetFolder("Forms");
  AddRawForm(*forms, "1", 1, 100);
  AddRawForm(*forms, "3", 2, 300);
  forms->GetFile("FormCount")->WriteInt(3);
  forms->GetFile("ModelDockState")->WriteInt(4);
  const auto plan = ReadLayoutPlan(layout);
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->forms.size(), 1u);
  EXPECT_EQ(plan->forms[0].id, 100u);
  // This form was written without a "FormLayout" folder, so its pointer is null.
  EXPECT_EQ(plan->forms[0].formLayout, nullptr);
  EXPECT_EQ(plan->dockState, 4);
}

}  // namespace
