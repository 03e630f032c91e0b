/*
 * Fills the placeholders shared by model pages: the base address, the escaped title, the first
 * input series name and the id text. It then fills view links to the root, parent, first child and
 * siblings of the model in its tree; a link with no target points back at the model itself.
 */
#include "engine/core/ModelPages.h"

#include "engine/core/KBaseModel.h"
#include "engine/core/KChannel.h"
#include "engine/html/PageText.h"
#include "engine/util/ObjectIdText.h"
#include "libs/kutil/KUtil.h"

namespace {

// A damaged tree could loop; no real tree is this deep.
constexpr int kMaxDepth = 1000;

const KBaseModel* Topmost(const KBaseModel& model) {
  const KBaseModel* top = &model;
  // The walk stops after kMaxDepth steps, so a looping parent chain yields some model of the loop
  // instead of hanging.
  for (int depth = 0; depth < kMaxDepth && top->GetParent(); ++depth) top = top->GetParent();
  return top;
}

int PositionIn(const KBaseModel& parent, const KBaseModel& model) {
  for (int i = 0; i < parent.NumModels(); ++i)
    if (parent.GetModel(i) == &model) return i;
  return -1;
}

std::string ViewLink(const KBaseModel* model) { return MakeModelLink(model->GetId(), 0); }

}  // namespace

void FillPageLinks(const KBaseModel& model, std::string& page) {
  ReplacePlaceholder(page, "<!-- base !-->", "<base href=\"file://" + HtmlEscape(RootHTML()) + "\">");
  ReplacePlaceholder(page, "%model_name%", HtmlEscape(model.Title()));
  const KChannel* first = model.GetInput(0);
  ReplacePlaceholder(page, "%series_name%", HtmlEscape(first && first->GetName() ? first->GetName() : ""));
  char idText[kIdTextSize];
  ReplacePlaceholder(page, "%model_id%", IdToText(model.GetId(), idText));

  const KBaseModel* parent = model.GetParent();
  const KBaseModel* down = model.NumModels() > 0 ? model.GetModel(0) : nullptr;
  ReplacePlaceholder(page, "<%link_home%>", ViewLink(Topmost(model)));
  ReplacePlaceholder(page, "<%link_up%>", ViewLink(parent ? parent : &model));
  ReplacePlaceholder(page, "<%link_down%>", ViewLink(down ? down : &model));
  // The next and previous links are replaced only when the model has a parent; a model not found
  // among its parent's children gets itself for both.
  if (parent) {
    const int at = PositionIn(*parent, model);
    const KBaseModel* next = at >= 0 && at + 1 < parent->NumModels() ? parent->GetModel(at + 1) : nullptr;
    const KBaseModel* prev = at > 0 ? parent->GetModel(at - 1) : nullptr;
    ReplacePlaceholder(page, "<%link_next%>", ViewLink(next ? next : &model));
    ReplacePlaceholder(page, "<%link_prev%>", ViewLink(prev ? prev : &model));
  }
  // The series-length placeholder stays unfilled when the model has no first input.
  if (first) ReplacePlaceholderInt(page, "<%series_len%>", "%d", first->NumObservations());
}
