// Feeds arbitrary bytes to every MetaStock reader: index headers and records, data files of each
// column layout.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "drivers/metastock/MsDataFile.h"
#include "drivers/metastock/MsIndexFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= kEmasterRecordSize) {
    MsEmasterBytes emaster;
    std::memcpy(emaster.data(), data, emaster.size());
    DecodeEmasterTitle(emaster);
    DecodeHeaderCount(emaster.data());
    DecodeEmasterRecord(emaster);
  }
  if (size >= kMasterRecordSize) {
    MsMasterBytes master;
    std::memcpy(master.data(), data, master.size());
    DecodeMasterRecord(master);
  }
  MsDataRecords records;
  for (int valueCount = 4; valueCount <= 6; ++valueCount)
    for (bool intraday : {false, true}) DecodeDataFile(data, size, valueCount, intraday, records);
  return 0;
}
