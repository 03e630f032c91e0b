// One security of a MetaStock folder: a quote table whose data is read from and written to its
// data file (the comment "File"), with the comments the index files carry.
#pragma once

#include <map>
#include <set>
#include <string>

#include "drivers/framework/filetable/NvVSeriesTable.h"
#include "drivers/metastock/MsFiles.h"
#include "drivers/metastock/NvTrackedMemTable.h"

// Where a table lives in its folder: the file number its index record names (its data file is
// f<number>.dat, whatever its position in the list) and the record it was read from in each index
// file (-1 when that index holds none). dataIntraday tells the layout its data file has now,
// which a period edit does not change until the data is written again; dataStamp what the data
// file was when the loaded data was read or written, so a change by another program is seen.
struct MsIndexPlace {
  unsigned fileNumber = 0;
  int masterSlot = -1;
  int emasterSlot = -1;
  bool dataIntraday = false;
  MsFileStamp dataStamp;
};

class NvMetaStockTable : public NvVQuoteTable {
 public:
  NvMetaStockTable();
  NvMetaStockTable(const NvMetaStockTable& other) : NvMetaStockTable() { Assign(other); }
  NvMetaStockTable& operator=(const NvMetaStockTable& other) {
    Assign(other);
    return *this;
  }
  NvMetaStockTable(NvMetaStockTable&&) = default;
  NvMetaStockTable& operator=(NvMetaStockTable&&) = default;

  // The base's deep copy, plus the index place and the comment edits of another MetaStock table.
  void Assign(const NvVSeriesTable& other) override;
  // Attaches the data and reads the data file when "File" is set; on a read failure the table
  // stays unloaded and 0 is returned. (Unload frees the data without writing: data reaches its
  // file only with the index records that describe it, through the folder's SaveTable.)
  int Load() override;
  // The base refresh, then the period detection.
  void Refresh() override;

  // "CTFrequency" sets the period by its first character, "Frame" the frame text; "File" is
  // refused; other existing comments are set as given. Names compare ignoring case here.
  int SetComment(const char* name, const char* text) override;
  int SetFrame(const char* text) override { return NvVCommentTable::SetComment("Frame", text); }

  // "High", "Low", "Close" and "Volume" always exist; "Open" is created first and "OI" last (the
  // table must be loaded). Any other name fails.
  int CreateColumn(const char* name);
  // Only "Open" and "OI" can be deleted (the table must be loaded).
  int DeleteColumn(const char* name);
  int DeleteColumnAt(int index) { return DeleteColumn(GetColumnName(index)); }

  // ---- The file format ----
  // Reads "File" (in the layout of Place().dataIntraday) into the attached data; records whose
  // date is invalid or repeated are dropped. A file whose size is not what its header count and
  // the index record's layout give (a file of another layout) is not read: logged, 0.
  int ReadDataFile();
  // Detects the period, then gives the data file's image. Fails for more rows than a data file
  // can count.
  bool EncodeDataFile(std::string& image);
  // After the encoded image reached "File": the data is clean and the file's layout and stamp known.
  void MarkWritten();
  // The data as the file held it before the first unsaved change (null when not known).
  const NvTimeSeriesMemTable* OriginalData() const;
  // The value columns of an index record's field count.
  int SetColumnsFromFieldCount(int fieldCount, bool intraday);
  // Stores the letter in "CTFrequency" and its name in "Frame"; an unknown letter is stored as
  // none ("Unknown"). Returns the letter stored (0 for none).
  char SetPeriodLetter(char letter);
  char GetPeriodLetter() const;
  // Detects the period from the record spacing and stores it (for intraday data also the session
  // times and the bar minutes). Returns the letter, 0 without records.
  char DetectFrame();
  int FieldCount() const { return NumColumns() + 1 + (GetPeriodLetter() == 'I' ? 1 : 0); }
  int RecordLength() const { return 4 * FieldCount(); }

  const char* File() const { return GetComment("File"); }
  void SetFile(const std::string& path) { NvVCommentTable::SetComment("File", path.c_str()); }
  // A user's edit of a comment (SetComment). The comments it changes are remembered until they
  // are saved, so that a save writes them and keeps what another program wrote to the others.
  int EditComment(const char* name, const char* text);
  // True after a user's comment edit that the index files have not received yet.
  bool CommentsChanged() const { return !editedComments_.empty(); }
  // The comments as they are now are those of the index (just read or written): no edit is pending.
  void MarkCommentsIndexed();
  // Takes from indexed, the table as the index holds it now, every comment not edited here. False,
  // changing nothing, when a comment edited here was changed there too, to another text.
  bool TakeIndexComments(const NvMetaStockTable& indexed);
  // Makes the pending comment edits of other (this table as it was held before) this table's.
  void TakeCommentEdits(const NvMetaStockTable& other);
  // What a save would write, for the log: "data changes", "edits of Symbol, Frame" or both.
  std::string UnsavedChanges() const;
  // True when loaded with changes not yet written.
  bool DataChanged() const;
  void MarkDataChanged();
  MsIndexPlace& Place() { return place_; }
  const MsIndexPlace& Place() const { return place_; }
  // More rows than a data file can count: such a table can be read but never written back.
  bool OverCapacity() const;
  // Sets the cached date range (from an index record).
  using NvVSeriesTable::SetDateRange;

 protected:
  std::unique_ptr<NvTimeSeriesMemTable> MakeData() const override;

 private:
  NvTrackedMemTable* Tracked() { return static_cast<NvTrackedMemTable*>(Data()); }
  // The comment's text as the index held it when last read or written.
  std::string IndexedComment(const std::string& name) const;
  // Whether the user changed the comment from that text (an edit back to it changes nothing).
  bool Edited(const std::string& name) const;
  std::map<std::string, std::string> indexComments_;  // as the index held them when last read or written
  std::set<std::string> editedComments_;              // changed by the user since
  MsIndexPlace place_;
};
