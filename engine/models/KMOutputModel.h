#pragma once
// The output stage: per series, the chain of models that produced its final forecast (the
// input model, then the trend and regression models that contributed), and the carrying of
// that forecast back to the user's series.

#include "engine/model/KMultiModel.h"
#include "engine/model/KStatModel.h"

class KMOutputModels : public KMultiModel {
 public:
  bool Save(KFolder* folder) override;
  const char* Title() const override { return "Cumulative models"; }
  KBaseModel* CreateModel(int index) override;
};

// Its sub-model operations work on the referenced models: models owned by other parts of the
// tree, held by id and never deleted from here.
class KMOutputModel : public KStatModel {
 public:
  KBaseModel* GetModel(int index) const override;
  int NumModels() const override;
  // Refuses a null model and an index outside 0 .. count; the model keeps its parent.
  KBaseModel* InsertModel(KBaseModel* model, int index) override;
  bool RemoveModel(int index) override;
  void RemoveAllModels() override;

  // Collects the chain of the series behind input 0, then updates. Never throws.
  void Calculate() override;
  // Output 0 becomes the last referenced model's output; its forecasts go back to the input
  // model's series, which takes this model's grid. Never throws.
  bool Update() override;
  bool Load(KFolder* folder) override;
  bool Save(KFolder* folder) override;
  // Also sets the changed flag of every input and output series.
  void SetModified(bool modified) override;
  const char* Title() const override { return "Cumulative model of the series"; }
  // Lists the referenced models with links to their descriptions.
  bool DescriptionPage(std::string& page) override;
  int PageBufferSize(int view) const override;
  // Up leads to the model of the user's series this one forecasts, down to the first model of the chain.
  void FillPageLinks(std::string& page) const override;
  // Lists the referenced models by id instead of printing them.
  void Dump() const override;

 private:
  void CollectChain();
  bool UpdateSteps();

  std::vector<uint64_t> m_referencedModels;
};
