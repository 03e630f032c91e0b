/*
 * Implements the input stage: the container calculates each pass-through input model in order, and
 * each model holds the forecast settings of its series. The setters store the value and mark the
 * model modified, and the confidence setter rejects values out of range. The pages link down to
 * the series' output model and list the models in that chain.
 */
#include "engine/models/KMInputModel.h"

#include "engine/html/PageText.h"
#include "engine/models/ModelClasses.h"

void KMInputModels::Calculate() {
  // RunCalculation takes the lambda's result: the first null or unfitted model ends the loop with
  // false, and the later models stay uncalculated.
  RunCalculation([&] {
    for (int i = 0; i < NumModels(); ++i) {
      KBaseModel* model = GetModel(i);
      if (!model) return false;
      model->Calculate();
      if (!model->IsFitted()) return false;
    }
    return true;
  });
}

bool KMInputModels::Save(KFolder* folder) { return BeginSave(folder, "KMInputModels") && KMultiModel::Save(folder); }

bool KMInputModel::Save(KFolder* folder) { return BeginSave(folder, "KMInputModel") && KStatModel::Save(folder); }

bool KMInputModel::SetTimeStep(int step) {
  m_timeStep = step;
  m_modified = true;
  return true;
}

bool KMInputModel::SetTimeUnit(int unit) {
  m_timeUnit = unit;
  m_modified = true;
  return true;
}

bool KMInputModel::SetConfidence(double confidence) {
  // The negated test also rejects NaN, because every comparison with NaN is false; the accepted
  // levels run from 0.5 to 0.99 inclusive.
  if (!(confidence >= 0.5 && confidence <= 0.99)) return false;
  m_confidence = confidence;
  m_modified = true;
  return true;
}

NV_REGISTER_MODEL_CLASS(KMInputModels)
NV_REGISTER_MODEL_CLASS(KMInputModel)

bool KMInputModel::DescriptionPage(std::string& page) {
  if (!IsFitted()) return KStatModel::DescriptionPage(page);
  if (!LoadPage(page, "input_model_descript.html")) return false;
  // Without the series' output model the list stays unfilled.
  if (const KBaseModel* output = ChainModel()) {
    std::string list;
    for (int i = 0; i < output->NumModels(); ++i) {
      const KBaseModel* model = output->GetModel(i);
      // A null title gives an empty anchor text.
      if (model) list += "<li>" + MakeModelAnchor(model->Title() ? model->Title() : "", model->GetId(), 3) + "</li>\n";
    }
    ReplacePlaceholder(page, "<%output_models%>", list);
  }
  return true;
}

void KMInputModel::FillPageLinks(std::string& page) const {
  if (InShellChain()) {
    const KBaseModel* output = ChainModel();
    // Without an output model, the down link points back to this model's own page.
    ReplacePlaceholder(page, "<%link_down%>", MakeModelLink((output ? output : this)->GetId(), 0));
    // Up leads to the parent of the container that holds this model.
    ReplacePlaceholder(page, "<%link_up%>", MakeModelLink(GetParent()->GetParent()->GetId(), 0));
  }
  KStatModel::FillPageLinks(page);
}
