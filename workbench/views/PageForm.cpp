/*
 * Scans a page's raw text for its first form. FirstPageForm lists each input tag's type, name,
 * value and the text before it, and WithoutFirstForm cuts that form out. Both search a lowercased
 * copy so that tags match in any case, then take substrings from the original at the same offsets.
 */
#include "workbench/views/PageForm.h"

#include "common/Trim.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
  // Lowers byte by byte and keeps the length, so an offset found in the copy points at the same
  // character of the input.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The entities the page writer produces, and numeric ones.
std::string DecodeEntities(const std::string& text) {
  static const std::pair<const char*, char> kNamed[] = {{"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                                                        {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}};
  std::string out;
  // This is a single pass, so "&amp;lt;" yields "&lt;" and not "<". An '&' that starts no listed
  // entity is copied as it is.
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&')
      for (const auto& [entity, c] : kNamed)
        if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          out += c;
          i += std::char_traits<char>::length(entity);
          replaced = true;
          break;
        }
    if (!replaced) out += text[i++];
  }
  return out;
}

// The value of attribute name inside one tag's text (quoted with " or ', or bare).
std::string Attribute(const std::string& tag, const std::string& name) {
  const std::string lower = Lower(tag);
  for (size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
    // A match counts only after whitespace, so "name" inside "xname", or at the tag's first
    // character, is skipped and the search goes on.
    const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(lower[at - 1]));
    size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (!starts || i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
      const size_t end = tag.find(tag[i], i + 1);
      return DecodeEntities(tag.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
    }
    size_t end = i;
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') ++end;
    return DecodeEntities(tag.substr(i, end - i));
  }
  return {};
}

}  // namespace

std::vector<PageFormField> FirstPageForm(const std::string& page) {
  std::vector<PageFormField> fields;
  const std::string lower = Lower(page);
  const size_t form = lower.find("<form");
  if (form == std::string::npos) return fields;
  size_t end = lower.find("</form", form);
  if (end == std::string::npos) end = page.size();
  size_t textStart = lower.find('>', form);
  // Inputs count only before "</form", or up to the page's end when there is none, so a second
  // form's inputs are left out. A tag with no '>' ends the list.
  for (size_t at = lower.find("<input", form); at != std::string::npos && at < end; at = lower.find("<input", at + 1)) {
    const size_t close = lower.find('>', at);
    if (close == std::string::npos) break;
    const std::string tag = page.substr(at, close - at + 1);
    PageFormField field;
    // The attribute name is matched in any case, but the value comes from the original text, so it
    // is lowered here; when it is absent the type is "text".
    field.type = Lower(Attribute(tag, "type"));
    if (field.type.empty()) field.type = "text";
    field.name = Attribute(tag, "name");
    field.value = Attribute(tag, "value");
    // The text since the last tag before the field.
    const size_t lastTag = lower.rfind('>', at == 0 ? 0 : at - 1);
    // The label starts after the later of the last '>' and the previous field's (or form tag's)
    // '>'. For example, "<p>Forecast length: <input" gives "Forecast length:" after trimming, and
    // "<p><INPUT" gives no label.
    const size_t from = lastTag == std::string::npos || lastTag < textStart ? textStart + 1 : lastTag + 1;
    if (from < at) field.label = DecodeEntities(Trim(page.substr(from, at - from)));
    fields.push_back(field);
    textStart = close;
  }
  return fields;
}

std::string WithoutFirstForm(const std::string& page) {
  const std::string lower = Lower(page);
  const size_t form = lower.find("<form");
  if (form == std::string::npos) return page;
  const size_t close = lower.find("</form", form);
  const size_t end = close == std::string::npos ? std::string::npos : lower.find('>', close);
  // Without a closing tag everything from "<form" on is dropped, so "<p>x</p><form>open" becomes
  // "<p>x</p>".
  return page.substr(0, form) + (end == std::string::npos ? std::string() : page.substr(end + 1));
}
