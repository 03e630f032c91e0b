/*
 * Owns the shell's documents in opening order and addresses them by template index and id. Adding
 * reactivates an open match, or makes a document from its template, lists it and opens its frame,
 * undoing the listing when that fails. Removals go through Remove, which unlists before closing
 * the frame; bulk walks use the copied list from Documents.
 */
#include "libs/kshell/VIdDocShell.h"

#include "libs/kshell/VDocTemplate.h"
#include "libs/kshell/VDocument.h"
#include "libs/kshell/VShellScreen.h"

#include <algorithm>

VIdDocShell::VIdDocShell() = default;

VIdDocShell::~VIdDocShell() = default;

VIdDocument* VIdDocShell::FindDocument(int type, std::uint64_t id) const {
  for (const auto& document : documents_)
    if (document->type_ == type && document->GetID() == id) return document.get();
  return nullptr;
}

VIdDocument* VIdDocShell::ShowDocument(int type, std::uint64_t id) {
  VIdDocument* document = FindDocument(type, id);
  if (document && Windows()) Windows()->ActivateFrame(*document);
  return document;
}

VIdDocument* VIdDocShell::AddDocument(int type, std::uint64_t id) {
  // Type -1 or 6 fails here, before any document is made.
  if (type < 0 || type > kMaxDocumentType || !GetTemplate(type)) return nullptr;
  // An open (type, id) is returned activated, so each pair has at most one document.
  if (VIdDocument* open = ShowDocument(type, id)) return open;
  std::unique_ptr<VIdDocument> document = GetTemplate(type)->CreateDocument();
  if (!document) return nullptr;
  document->type_ = type;
  // The id goes through the virtual SetID, so a derived document sees it.
  document->SetID(id);
  if (document->GetTitle().empty()) {
    // Until the document names itself: its template's file type name, else its new-file name.
    const VDocTemplate& docTemplate = *GetTemplate(type);
    std::string title = docTemplate.GetDocString(VDocTemplate::regFileTypeName);
    document->SetTitle(title.empty() ? docTemplate.GetDocString(VDocTemplate::fileNewName) : title);
  }
  VIdDocument* added = document.get();
  // Listed before its frame opens; on failure it is found again by address and erased, which
  // deletes it.
  documents_.push_back(std::move(document));
  if (Windows() && !Windows()->OpenFrame(*added)) {
    auto found =
        std::find_if(documents_.begin(), documents_.end(), [added](const auto& d) { return d.get() == added; });
    if (found != documents_.end()) documents_.erase(found);
    return nullptr;
  }
  return added;
}

void VIdDocShell::Remove(VIdDocument* document) {
  auto found =
      std::find_if(documents_.begin(), documents_.end(), [document](const auto& d) { return d.get() == document; });
  if (found == documents_.end()) return;
  // owned keeps the document alive until CloseFrame returns; it is deleted when this function
  // ends.
  std::unique_ptr<VIdDocument> owned = std::move(*found);
  documents_.erase(found);
  // Out of the list first: closing the frame may report back through OnFrameClosed.
  if (Windows()) Windows()->CloseFrame(*owned);
}

bool VIdDocShell::RemoveDocument(int type, std::uint64_t id) {
  VIdDocument* document = FindDocument(type, id);
  if (!document) return false;
  Remove(document);
  return true;
}

bool VIdDocShell::RemoveAllDocumentsOfType(int type) {
  bool removed = false;
  // Documents() is a copy, so Remove erasing from documents_ does not upset this loop.
  for (VIdDocument* document : Documents())
    if (document->type_ == type) {
      Remove(document);
      removed = true;
    }
  return removed;
}

bool VIdDocShell::RemoveOldDocumentsOfType(int type, int keep) {
  std::vector<VIdDocument*> ofType;
  for (VIdDocument* document : Documents())
    if (document->type_ == type) ofType.push_back(document);
  // The first entries are the oldest: 12 of the type with keep 10 gives excess 2 and closes the
  // first two; a negative keep counts as 0.
  const int excess = static_cast<int>(ofType.size()) - std::max(keep, 0);
  for (int i = 0; i < excess; ++i) Remove(ofType[i]);
  return excess > 0;
}

bool VIdDocShell::RemoveAllDocumentsWithID(std::uint64_t id) {
  bool removed = false;
  for (VIdDocument* document : Documents())
    if (document->GetID() == id) {
      Remove(document);
      removed = true;
    }
  return removed;
}

bool VIdDocShell::UpdateDocument(int type, std::uint64_t id) {
  VIdDocument* document = FindDocument(type, id);
  if (document) document->UpdateAllViews();
  return document != nullptr;
}

bool VIdDocShell::UpdateAllDocumentsOfType(int type) {
  bool updated = false;
  for (VIdDocument* document : Documents())
    if (document->type_ == type) {
      document->UpdateAllViews();
      updated = true;
    }
  return updated;
}

bool VIdDocShell::UpdateAllDocumentsWithID(std::uint64_t id) {
  bool updated = false;
  for (VIdDocument* document : Documents())
    if (document->GetID() == id) {
      document->UpdateAllViews();
      updated = true;
    }
  return updated;
}

void VIdDocShell::UpdateAllDocuments() {
  for (VIdDocument* document : Documents()) document->UpdateAllViews();
}

int VIdDocShell::DocumentType(const VDocument* document) const {
  for (const auto& open : documents_)
    if (open.get() == document) return open->type_;
  return -1;
}

// Raw pointers copied out; each stays valid only until its document is removed.
std::vector<VIdDocument*> VIdDocShell::Documents() const {
  std::vector<VIdDocument*> list;
  for (const auto& document : documents_) list.push_back(document.get());
  return list;
}

void VIdDocShell::OnFrameClosed(VIdDocument& document) {
  auto found =
      std::find_if(documents_.begin(), documents_.end(), [&document](const auto& d) { return d.get() == &document; });
  // The frame is already gone, so none is closed; a document Remove already unlisted is not found,
  // making a report during CloseFrame harmless.
  if (found != documents_.end()) documents_.erase(found);
}

void VIdDocShell::CloseAllDocuments() {
  for (VIdDocument* document : Documents()) Remove(document);
}
