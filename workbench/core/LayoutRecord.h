// The window layout that a model file keeps in its layout record: folder "Layout" holding "Forms",
// in which the folders "1" .. "n" each hold "DocType" (int32), "DocID" (8 bytes, little-endian) and
// "FormLayout" (the document's own layout), followed by "FormCount" (int32), "FormMaximize" (bool)
// and "ModelDockState" (int32). Reading treats the record as outside input: it checks every value
// and changes nothing in the folder.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class KFolder;

// Document types and dock states that a layout may name.
constexpr int kLayoutMaxDocType = 5;
constexpr int kLayoutMaxDockState = 4;

// One document to reopen, in stored order.
struct LayoutForm {
  int type = 0;
  std::uint64_t id = 0;
  // The document's own layout folder inside the record; null when the form has none.
  KFolder* formLayout = nullptr;
};

// What a layout asks for, checked: types in 0..kLayoutMaxDocType, ids not 0.
struct LayoutPlan {
  std::vector<LayoutForm> forms;
  // Some child frame was maximised.
  bool maximize = false;
  // The model tree's dock state; none when missing or outside 0..kLayoutMaxDockState.
  std::optional<int> dockState;
};

// The plan of a "Layout" folder; none when it holds no "Forms". Forms are read from "1" up to
// "FormCount" and stop at the first missing folder; a form with a type outside the range, a zero
// id, or a "DocType" or "DocID" too short is left out.
std::optional<LayoutPlan> ReadLayoutPlan(KFolder& layout);

// Writes a layout into an empty "Layout" folder: AddForm for each document in the order they are
// to reopen, then Finish.
class LayoutWriter {
 public:
  explicit LayoutWriter(KFolder& layout);
  // Writes the next form and returns its empty "FormLayout" folder for the document to fill.
  KFolder* AddForm(int type, std::uint64_t id);
  void Finish(bool maximize, int dockState);

 private:
  KFolder* forms_;
  int count_ = 0;
};
