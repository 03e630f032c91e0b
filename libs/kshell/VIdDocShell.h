// The document shell with documents addressed by (type, 64-bit id): at most one document of a
// type has an id; the type is the index of the document's template.
#pragma once

#include "libs/kshell/KShellApi.h"
#include "libs/kshell/VDocShell.h"

#include <cstdint>
#include <memory>
#include <vector>

class KSHELL_API VIdDocShell : public VDocShell {
 public:
  // Types the shell accepts: 0 .. kMaxDocumentType (and only registered ones).
  static constexpr int kMaxDocumentType = 5;

  VIdDocShell();
  ~VIdDocShell() override;

  // The open document of (type, id), null when none.
  VIdDocument* FindDocument(int type, std::uint64_t id) const;
  // Activates and returns the open document of (type, id); null when none is open.
  VIdDocument* ShowDocument(int type, std::uint64_t id);
  // The open document of (type, id), activated, or else a new one of template type with that id
  // and its frame; null for a type outside 0..kMaxDocumentType or not registered, or on failure.
  VIdDocument* AddDocument(int type, std::uint64_t id);
  // Closes the document of (type, id) with its frame; false when none is open.
  bool RemoveDocument(int type, std::uint64_t id);
  // Closes every document of the type; false when there was none.
  bool RemoveAllDocumentsOfType(int type);
  // Closes the documents of the type that were opened first until at most keep remain; false when
  // nothing was closed.
  bool RemoveOldDocumentsOfType(int type, int keep);
  // Closes every document with the id, of any type; false when there was none.
  bool RemoveAllDocumentsWithID(std::uint64_t id);
  // Refresh the views of the matching documents; false when none matched.
  bool UpdateDocument(int type, std::uint64_t id);
  bool UpdateAllDocumentsOfType(int type);
  bool UpdateAllDocumentsWithID(std::uint64_t id);
  void UpdateAllDocuments() override;
  // The type of an open document of this shell, -1 for any other.
  int DocumentType(const VDocument* document) const;
  // The open documents, in the order they were opened.
  std::vector<VIdDocument*> Documents() const;

  // The window layer reports a frame that the user closed: its document goes.
  void OnFrameClosed(VIdDocument& document);

 protected:
  void CloseAllDocuments() override;

 private:
  // Takes the document out of the list, then closes its frame and deletes it.
  void Remove(VIdDocument* document);

  std::vector<std::unique_ptr<VIdDocument>> documents_;
};
