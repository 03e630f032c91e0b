// The views of a statistical model and the links between them.
#include <cstring>

#include "engine/core/KChannel.h"
#include "engine/html/PageText.h"
#include "engine/model/KStatModel.h"

bool KStatModel::PageText(std::string& page, int view) {
  // An unfitted model, or a view outside 0..4, gets the base page and false.
  if (IsFitted()) {
    switch (view) {
      case 0:
        return WelcomePage(page);
      case 1:
        return ChartPage(page);
      case 2:
        return TablePage(page);
      case 3:
        return DescriptionPage(page);
      case 4:
        return SettingsPage(page);
      default:
        break;
    }
  }
  BasePage(page);
  return false;
}

// Adds a fixed 2700 bytes to the base class's size for the same view.
int KStatModel::PageBufferSize(int view) const { return KBaseModel::PageBufferSize(view) + 2700; }

bool KStatModel::WelcomePage(std::string& page) { return LoadPage(page, "stat_welcome.html"); }

bool KStatModel::ChartPage(std::string& page) {
  page.clear();
  return true;
}

bool KStatModel::TablePage(std::string& page) {
  page.clear();
  return true;
}

bool KStatModel::DescriptionPage(std::string& page) { return LoadPage(page, "stat_descript.html"); }

// False: this class has no settings page.
bool KStatModel::SettingsPage(std::string& page) { return false; }

bool KStatModel::InShellChain() const {
  const KBaseModel* parent = GetParent();
  const KBaseModel* top = parent ? parent->GetParent() : nullptr;
  const KChannel* input = GetInput(0);
  // Walks two parents up. The input name is required because ChainModel matches outputs by it.
  return top && top->Title() && std::strcmp(top->Title(), "ShellModel") == 0 && input && input->GetName();
}

KBaseModel* KStatModel::ChainModel() const {
  if (!InShellChain()) return nullptr;
  const KBaseModel* top = GetParent()->GetParent();
  const char* name = GetInput(0)->GetName();
  for (int i = 0; i < top->NumOutputs(); ++i) {
    // Each top output is followed to the end of its chain, and the first one named like input 0
    // gives its forecasting model.
    KChannel* mirrored = EndSeries(top->GetOutput(i));
    if (mirrored && mirrored->GetName() && std::strcmp(mirrored->GetName(), name) == 0)
      return mirrored->GetForecastsModel();
  }
  return nullptr;
}

void KStatModel::FillPageLinks(std::string& page) const {
  const char* const viewLinks[] = {"<%link_welcome%>", "<%link_chart%>", "<%link_table%>", "<%link_descript%>",
                                   "<%link_settings%>"};
  // One link for each of views 0 to 4, each pointing at this model's id.
  for (int view = 0; view < 5; ++view) ReplacePlaceholder(page, viewLinks[view], MakeModelLink(GetId(), view));
  ReplacePlaceholderInt(page, "<%fore_len%>", "%u", GetForeLen());
  ReplacePlaceholderNumber(page, "<%confidence%>", "%f", GetConfidence());
  // The step wording is escaped before it goes into the HTML.
  ReplacePlaceholder(page, "<%time_step%>", HtmlEscape(TimeStepText()));

  if (InShellChain()) {
    // Without a matching output both links stay on this model.
    const KBaseModel* down = this;
    const KBaseModel* up = this;
    if (const KBaseModel* chain = ChainModel()) {
      // This model's index among the chain model's sub-models, or -1 when it is not one of them.
      int at = -1;
      for (int i = 0; i < chain->NumModels() && at < 0; ++i)
        if (chain->GetModel(i) == this) at = i;
      if (at >= 0 && at + 1 < chain->NumModels()) down = chain->GetModel(at + 1);
      // Example: at index 0 the up link goes to the chain model itself; at the last index the down
      // link stays on this model. When the model is not found, down stays here and up goes to the
      // chain model.
      up = at > 0 ? chain->GetModel(at - 1) : chain;
    }
    ReplacePlaceholder(page, "<%link_down%>", MakeModelLink(down->GetId(), 0));
    ReplacePlaceholder(page, "<%link_up%>", MakeModelLink(up->GetId(), 0));
  }
  // The base class fills its placeholders after this model has replaced its own.
  KBaseModel::FillPageLinks(page);
}
