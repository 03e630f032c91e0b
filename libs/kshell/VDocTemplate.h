// A document template: the document string and how to make a document. Its index in the shell's
// registration order is the type of its documents.
#pragma once

#include "libs/kshell/KShellApi.h"

#include <functional>
#include <memory>
#include <string>

class VIdDocument;

class KSHELL_API VDocTemplate {
 public:
  // The parts of the document string, separated by '\n', as the shell reads them.
  enum DocStringIndex { windowTitle = 0, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  using DocumentFactory = std::function<std::unique_ptr<VIdDocument>()>;

  VDocTemplate(std::string docString, DocumentFactory factory);

  // Part index of the document string, "" when it has fewer parts.
  std::string GetDocString(DocStringIndex index) const;
  // A new document; null when the factory fails.
  std::unique_ptr<VIdDocument> CreateDocument() const;

 private:
  std::string docString_;
  DocumentFactory factory_;
};
