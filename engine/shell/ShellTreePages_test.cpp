// Every view of every model of a calculated shell tree renders completely and links only to
// models that exist.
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

using ShellTreePagesTest = ModelFileTest;

// Renders views 0 to 4 of model and then recurses into its sub-models. A view whose PageText
// returns false is not offered and is not counted. Each page must have no unreplaced "%model_" or
// "<%link_" placeholder and no raw "<script>". Each KestrixCGI link must name a model that
// FindModel finds.
void CheckPages(KBaseModel* model, int& rendered) {
  static const std::regex href("href=\"([^\"]*KestrixCGI[^\"]*)\"");
  for (int view = 0; view <= 4; ++view) {
    std::string page;
    if (!model->PageText(page, view)) continue;
    ++rendered;
    EXPECT_EQ(page.find("%model_"), std::string::npos) << model->Title() << " " << view;
    EXPECT_EQ(page.find("<%link_"), std::string::npos) << model->Title() << " " << view << page;
    EXPECT_EQ(page.find("<script>"), std::string::npos) << model->Title() << " " << view;
    for (std::sregex_iterator link(page.begin(), page.end(), href), end; link != end; ++link)
      EXPECT_NE(FindModel(ParseLinkModelId((*link)[1])), nullptr) << model->Title() << " " << (*link)[1];
  }
  for (int i = 0; i < model->NumModels(); ++i) CheckPages(model->GetModel(i), rendered);
}

TEST_F(ShellTreePagesTest, EveryModelOfACalculatedTreeRenders) {
  auto* model = new KShellModel();
  ASSERT_TRUE(AddGeneratedSeries(*model, 2, 80));
  // Markup in a series name gives the "<script>" check in CheckPages something to catch unless the
  // name is escaped.
  model->GetInput(0)->SetName("<script>x</script>");
  model->Calculate();
  ASSERT_TRUE(model->IsFitted());
  int rendered = 0;
  CheckPages(model, rendered);
  // Views that do not render are not counted, so this proves that a good share of the tree's pages
  // actually render.
  EXPECT_GT(rendered, 10);
}

}  // namespace
