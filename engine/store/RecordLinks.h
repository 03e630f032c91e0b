// Which other records a model-file record names, so that a save keeps everything still reachable.
#pragma once

#include <cstdint>
#include <vector>

class KFolder;

// Header record and the layout record of the workbench: kept by every save.
constexpr std::uint64_t kHeaderRecordId = 1;
constexpr std::uint64_t kLayoutRecordId = ~std::uint64_t{0};

// The ids that a record names: the header's "ShellModelID"; a model's "ParentID" and its id lists
// "Inputs", "Models", "Outputs" and "ReferencedModels"; a series' "ReferenceID" and "ForecastsModel".
// Zeros are left out. Reading stops at the end of each file, so a damaged list names fewer ids.
std::vector<std::uint64_t> RecordLinks(const KFolder& record);
