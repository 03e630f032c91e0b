// Base of every forecasting model. The model framework gives it its full interface; the engine core
// relies only on what is declared here: models are deleted through the base, loaded from records, and
// known by their id.
#pragma once

#include <cstdint>

class KFolder;

class KBaseModel {
 public:
  virtual ~KBaseModel() = default;
  // Loads the model from its record's folder; false when the record does not fit.
  virtual bool Load(KFolder* folder) = 0;
  std::uint64_t GetId() const { return m_modelId; }

 protected:
  std::uint64_t m_modelId = 0;
};
