#include "KMInputModel.h"

#include "ModelClasses.h"

void KMInputModels::Calculate() {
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

NV_REGISTER_MODEL_CLASS(KMInputModels)
NV_REGISTER_MODEL_CLASS(KMInputModel)
