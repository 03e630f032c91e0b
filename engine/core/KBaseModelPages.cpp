// The page slots every model shares; the placeholder work lies in engine/html.
#include <cstring>

#include "engine/core/KBaseModel.h"
#include "engine/core/ModelPages.h"
#include "engine/html/PageText.h"

// The base model has no pages: every view is refused and page is left as it was.
bool KBaseModel::PageText(std::string& page, int view) { return false; }

bool KBaseModel::AcceptSettings(const char* settings) { return false; }

int KBaseModel::PageBufferSize(int view) const {
  const char* title = Title();
  // The reserve grows by one byte per character of the title; a null title adds nothing.
  return static_cast<int>(title ? std::strlen(title) : 0) + 105560;
}

int KBaseModel::NumViews() const { return 0; }

bool KBaseModel::BasePage(std::string& page) { return LoadPage(page, "base_not_defined.html"); }

// The global scope prefix is needed here, because the member of the same name would otherwise hide
// the free function and call itself.
void KBaseModel::FillPageLinks(std::string& page) const { ::FillPageLinks(*this, page); }

// The call to FillPageLinks goes through the virtual member, so a subclass override of it also
// fills pages read here.
bool KBaseModel::LoadPage(std::string& page, const char* name) {
  if (!ReadPageTemplate(name, page)) return false;
  FillPageLinks(page);
  return true;
}
