// Live objects by id, loaded lazily from the open model file.
#pragma once

#include <cstdint>

class KBaseModel;
class KChannel;

// The live series of id, or the series loaded from its record; null for id 0, without a file or record,
// or when the record does not load.
KChannel* FindChannel(std::uint64_t id);
// The same for models; a model is created from its record's "ModelClassName".
KBaseModel* FindModel(std::uint64_t id);
// Deletes the series (loading it first when needed) and its record; false when there is none.
bool DeleteChannel(std::uint64_t id);
// The same for a model, with the records of the live models and series below it.
bool DeleteModel(std::uint64_t id);
// Marks every live series changed and every live model modified, so that the next save writes them all
// (after a save that failed half-way had already cleared some flags).
void MarkLiveObjectsModified();
// Deletes every live model (smallest id first), then every live series, empties the name map and closes
// the model file.
void ClearObjects();
