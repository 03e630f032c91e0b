// The views of the model classes: every placeholder filled, outside names escaped, links that lead
// back to the model and view they name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "engine/core/KChannel.h"
#include "engine/html/PageText.h"
#include "engine/model/KMultiModel.h"
#include "engine/models/KMConstForecast.h"
#include "engine/models/KMFitTimeStep.h"
#include "engine/models/KMOutputModel.h"
#include "engine/models/KMSimpleLinearRegression.h"
#include "engine/test/ModelTestSeries.h"
#include "libs/kutil/KUtil.h"

namespace {

// Any run of letters or underscores between two percent signs counts as an unfilled placeholder.
// This also catches the "<%name%>" form that the model templates use.
bool HasPlaceholder(const std::string& page) {
  static const std::regex placeholder("%[A-Za-z_]+%");
  return std::regex_search(page, placeholder);
}

// Two fitted siblings under one parent, on a series whose name is markup.
struct FittedModels {
  // The series name is a script tag, so every page that shows the name must carry it escaped. The
  // six values add up to 23, which gives the 3.833333 checked further down.
  TestSeries data{MonthlyDates(2024, 1, 6), "<script>x</script>", {1, 2, 4, 4, 5, 7}, kUnitMonth, 1};
  std::unique_ptr<KMultiModel> parent = std::make_unique<KMultiModel>();
  // Plain pointers: the constructor inserts both into parent, and nothing here deletes them.
  KMConstForecast* constant = new KMConstForecast();
  KMSimpleLinearRegression* line = new KMSimpleLinearRegression();

  FittedModels() {
    parent->InsertModel(constant, 0);
    parent->InsertModel(line, 1);
    // The casts give the braced list one element type, so a single loop can fit both models on
    // their own mirrors of the same series.
    for (KStatModel* model : {static_cast<KStatModel*>(constant), static_cast<KStatModel*>(line)}) {
      model->InsertInput(NewMirror(data.series), 0);
      model->Calculate();
    }
  }
};

// Views 0 and 3 must render with content, view 1 must succeed with an empty page, and view 4 must
// fail.
TEST(ModelPages, FittedViewsRenderCompletelyAndEscaped) {
  FittedModels models;
  for (KStatModel* model : {static_cast<KStatModel*>(models.constant), static_cast<KStatModel*>(models.line)}) {
    ASSERT_TRUE(model->IsFitted()) << model->Title();
    for (int view : {0, 3}) {
      std::string page;
      ASSERT_TRUE(model->PageText(page, view)) << model->Title() << view;
      EXPECT_FALSE(HasPlaceholder(page)) << page;
      EXPECT_EQ(page.find("<script>"), std::string::npos) << page;
      EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos) << page;
      // The size a model reports for a view must bound the text it renders there.
      EXPECT_LE(static_cast<int>(page.size()), model->PageBufferSize(view));
    }
    // Prefilled, so that the empty result shows PageText clears the string instead of leaving it
    // as it was.
    std::string page = "old";
    EXPECT_TRUE(model->PageText(page, 1));  // chart and table are drawn by the workbench
    EXPECT_TRUE(page.empty());
    EXPECT_FALSE(model->PageText(page, 4));  // no settings form
  }
  std::string page;
  models.constant->PageText(page, 3);
  // 3.833333 is 23/6, the mean of the six values, as six-decimal fixed notation prints it.
  EXPECT_NE(page.find("3.833333"), std::string::npos) << page;
  models.line->PageText(page, 3);
  char slope[32];
  // The page must contain the slope exactly as %g formats it.
  std::snprintf(slope, sizeof slope, "%g", models.line->GetSlope());
  EXPECT_NE(page.find(slope), std::string::npos) << page;
}

TEST(ModelPages, LinksLeadToTheViewsAndNeighbours) {
  FittedModels models;
  std::string page;
  ASSERT_TRUE(models.constant->PageText(page, 0));
  const std::regex href("href=\"([^\"]*KestrixCGI[^\"]*)\"");
  // Holds the pairs of model id and view taken from every engine link. Being a set, it counts a
  // repeated link once.
  std::set<std::pair<std::uint64_t, int>> targets;
  for (std::sregex_iterator link(page.begin(), page.end(), href), end; link != end; ++link)
    targets.emplace(ParseLinkModelId((*link)[1]), ParseLinkViewId((*link)[1]));
  const std::uint64_t self = models.constant->GetId();
  // The constant model's page links to each of its own views, 0 through 4.
  for (int view = 0; view <= 4; ++view) EXPECT_TRUE(targets.count({self, view})) << view;
  EXPECT_TRUE(targets.count({models.parent->GetId(), 0}));  // up and home
  EXPECT_TRUE(targets.count({models.line->GetId(), 0}));    // next
}

TEST(ModelPages, UnfittedModelAndUnknownViewGetTheEmptyPage) {
  FittedModels models;
  std::string page;
  // View 7 is unknown: PageText fails, but it still fills the common "no page" text, which itself
  // has no placeholders.
  EXPECT_FALSE(models.line->PageText(page, 7));
  EXPECT_NE(page.find("no page"), std::string::npos);
  EXPECT_FALSE(HasPlaceholder(page));

  // Once the model is marked unfitted, every view from 0 to 4 fails with the "no page" text, even
  // though the model was fitted before.
  models.constant->SetFitted(false);
  for (int view = 0; view <= 4; ++view) {
    // Cleared each round, so a match cannot come from the previous view's text.
    page.clear();
    EXPECT_FALSE(models.constant->PageText(page, view)) << view;
    EXPECT_NE(page.find("no page"), std::string::npos) << view;
  }
  // Asked directly, an unfitted model describes itself with the common page.
  ASSERT_TRUE(models.constant->DescriptionPage(page));
  EXPECT_NE(page.find("not calculated"), std::string::npos);
  EXPECT_FALSE(HasPlaceholder(page));
}

TEST(ModelPages, OutputModelLinksToTheDescriptionsOfItsChain) {
  FittedModels models;
  KMOutputModel output;
  ASSERT_TRUE(output.InsertModel(models.constant, 0));
  ASSERT_TRUE(output.InsertModel(models.line, 1));
  std::string page;
  ASSERT_TRUE(output.DescriptionPage(page));
  EXPECT_FALSE(HasPlaceholder(page));
  // Both links point at view 3 of a chained model. The constant model was inserted first, so its
  // link must come first.
  const auto first = page.find(MakeModelLink(models.constant->GetId(), 3));
  const auto second = page.find(MakeModelLink(models.line->GetId(), 3));
  ASSERT_NE(first, std::string::npos) << page;
  ASSERT_NE(second, std::string::npos) << page;
  EXPECT_LT(first, second);
  // The expected buffer size for view 3 is pinned exactly. Its only variable part is the length of
  // the output model's title.
  EXPECT_EQ(output.PageBufferSize(3), static_cast<int>(std::strlen(output.Title())) + 105560 + 2700 + 2 * 2600);
  output.RemoveAllModels();  // the chain's models belong to their parent

  // A default-built model that was never calculated must still give a description with no
  // placeholders.
  KMFitTimeStep step;
  ASSERT_TRUE(step.DescriptionPage(page));
  EXPECT_FALSE(HasPlaceholder(page));
}

}  // namespace
