// The first form of a model page, read for a native form: the text browser shows no form controls.
#pragma once

#include <string>
#include <vector>

struct PageFormField {
  std::string type;  // "text", "hidden", "submit", ... (lower case; "text" when absent)
  std::string name;
  std::string value;  // entities decoded
  std::string label;  // the text just before the field, for the native form
};

// The input fields of the page's first <form>; none when it has no form.
std::vector<PageFormField> FirstPageForm(const std::string& page);

// The page without its first form, for showing beside the native form.
std::string WithoutFirstForm(const std::string& page);
