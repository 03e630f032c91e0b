/*
 * Checks the shell model's pages on a model that has been calculated. Each view is rendered and
 * must escape markup in names, fill every placeholder, fit in the buffer size reported for it, and
 * link only to models that exist. Names that spell placeholders must stay as written. The settings
 * form must accept a forecast length only within bounds and show it on the next render.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/html/PageText.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ShellTestSeries.h"
#include "tests/support/ModelFileTest.h"

namespace {

using ShellPagesTest = ModelFileTest;

// A calculated model whose first series has a name that is markup.
KShellModel* CalculatedModel() {
  // The shell name holds an ampersand so that escaping shows up as "Q&amp;A" on every page.
  auto* model = new KShellModel();
  model->SetName("Q&A");
  // Two generated series of 80 points each, so the calculation has enough data to fit.
  if (!AddGeneratedSeries(*model, 2, 80)) return nullptr;
  // The first series is renamed after it is added, so its name reaches every page only through the
  // model's rendering.
  model->GetInput(0)->SetName("<script>x</script>");
  model->Calculate();
  return model;
}

TEST_F(ShellPagesTest, EveryViewRendersEscapedWithNoPlaceholderLeft) {
  KShellModel* model = CalculatedModel();
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->IsFitted());
  // Any %name% left in a page means a replacement was skipped; "<%" at the next check catches
  // unfilled list and table placeholders.
  const std::regex placeholder("%[a-z_]+%");
  const std::regex href("href=\"([^\"]*)\"");
  for (int view = 0; view < model->NumViews(); ++view) {
    std::string page;
    ASSERT_TRUE(model->PageText(page, view)) << view;
    EXPECT_EQ(page.find("<%"), std::string::npos) << view;
    EXPECT_FALSE(std::regex_search(page, placeholder)) << view;
    EXPECT_EQ(page.find("<script>"), std::string::npos) << view;
    EXPECT_NE(page.find("Q&amp;A"), std::string::npos) << view;
    // PageBufferSize is the caller's reservation, so no rendered page may be longer than it.
    EXPECT_LE(static_cast<int>(page.size()), model->PageBufferSize(view)) << view;
    // Every link except the base element must parse to the id of a model that FindModel can still
    // find.
    for (std::sregex_iterator link(page.begin(), page.end(), href), end; link != end; ++link) {
      const std::string address = (*link)[1];
      if (address.starts_with("file://")) continue;  // the base element
      EXPECT_NE(FindModel(ParseLinkModelId(address)), nullptr) << address;
    }
  }
  std::string welcome;
  model->WelcomePage(welcome);
  // The escaped name followed by " - " proves that ForecastModels found a trend model title for
  // this series.
  EXPECT_NE(welcome.find("&lt;script&gt;x&lt;/script&gt;</a> - "), std::string::npos);
  // The input container's first model is linked at view 1, which ParseLinkViewId must read back.
  const std::string first = MakeModelLink(model->GetModel(0)->GetModel(0)->GetId(), 1);
  EXPECT_NE(welcome.find(first), std::string::npos);
  EXPECT_EQ(ParseLinkViewId(first), 1);

  std::string matrix;
  model->MatrixPage(matrix);
  EXPECT_NE(matrix.find("<b>Forecast</b>"), std::string::npos);
  EXPECT_NE(matrix.find("&nbsp;&lt;script&gt;"), std::string::npos);
  EXPECT_NE(matrix.find("<table width=\"100%\" border=\"0\""), std::string::npos);  // a literal percent sign

  std::string other;
  // View 3 is past NumViews, so PageText fills in the page for views without one and reports
  // false.
  EXPECT_FALSE(model->PageText(other, 3));
  EXPECT_NE(other.find("no page"), std::string::npos);
}

// Names that spell a placeholder were filled in by the page's later replacements.
TEST_F(ShellPagesTest, NamesThatSpellPlaceholdersStayAsWritten) {
  KShellModel* model = CalculatedModel();
  ASSERT_NE(model, nullptr);
  // Once escaped, "%" becomes "&#37;", so none of these names can match a placeholder that is
  // replaced later in the same page.
  model->SetName("100%model_name%<%link_up%>");
  model->GetInput(0)->SetName("%model_id%%series_name%");
  for (int view = 0; view < model->NumViews(); ++view) {
    std::string page;
    ASSERT_TRUE(model->PageText(page, view)) << view;
    EXPECT_NE(page.find("100&#37;model_name&#37;&lt;&#37;link_up&#37;&gt;"), std::string::npos) << view;
    // "100ShellModel" would appear if "%model_name%" in the name had been replaced by the title.
    EXPECT_EQ(page.find("100ShellModel"), std::string::npos) << view;
  }
  std::string description;
  // The input model's own description page must escape the series name in the same way.
  ASSERT_TRUE(model->GetModel(0)->GetModel(0)->PageText(description, 0));
  EXPECT_NE(description.find("&#37;model_id&#37;&#37;series_name&#37;"), std::string::npos);
}

TEST_F(ShellPagesTest, SettingsFormSetsABoundedForecastLength) {
  auto* model = new KShellModel();
  std::string page;
  ASSERT_TRUE(model->SettingsPage(page));
  EXPECT_NE(page.find("value=\"3\""), std::string::npos);  // no series: the default length
  ASSERT_TRUE(AddGeneratedSeries(*model, 2, 30));

  // The cases run in order against one model, so each refused form must leave the length at 5, set
  // by the first case.
  struct Case {
    const char* form;
    bool accepted;
    int length;
  } cases[] = {{"ForecastLength=5", true, 5},
               {"ForecastLength=5&ForecastLength=6", true, 5},
               {"ForecastLength=0", false, 5},
               {"ForecastLength=10001", false, 5},
               {"ForecastLength=99999999999999999999", false, 5},
               {"Other=1", false, 5},
               {"ForecastLength=+12", true, 12}};
  // The settings page is rendered again after each form so its value shows the length that was
  // actually kept.
  for (const Case& c : cases) {
    EXPECT_EQ(model->AcceptSettings(c.form), c.accepted) << c.form;
    model->SettingsPage(page);
    EXPECT_NE(page.find("value=\"" + std::to_string(c.length) + "\""), std::string::npos) << c.form;
  }
  // A null form counts as an empty one, which holds no usable length.
  EXPECT_FALSE(model->AcceptSettings(nullptr));
}

}  // namespace
