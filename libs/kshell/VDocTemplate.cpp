/*
 * Reads parts of a template's '\n'-separated document string and makes documents through its
 * factory, giving null for a missing factory or a throw.
 */
#include "libs/kshell/VDocTemplate.h"

#include "libs/kshell/VDocument.h"

VDocTemplate::VDocTemplate(std::string docString, DocumentFactory factory)
    : docString_(std::move(docString)), factory_(std::move(factory)) {}

std::string VDocTemplate::GetDocString(DocStringIndex index) const {
  std::size_t start = 0;
  // For "A\nB\nC", index 2 skips two separators to "C"; index 3 runs out and gives "".
  for (int part = 0; part < index; ++part) {
    start = docString_.find('\n', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  const std::size_t end = docString_.find('\n', start);
  return docString_.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::unique_ptr<VIdDocument> VDocTemplate::CreateDocument() const {
  if (!factory_) return nullptr;
  try {
    return factory_();
  } catch (...) {
    return nullptr;
  }
}
