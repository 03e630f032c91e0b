/*
 * Keeps a query as two parts: m_names holds the order of the pairs, and m_values maps each name to
 * its value. Set is the only method here that adds to either, so every name in m_names has an
 * entry in m_values. Parse feeds Set one pair at a time, and Build walks m_names to write the
 * pairs back in that order.
 */
#include "engine/html/KStringCGI.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "common/Trim.h"
#include "engine/html/UrlCode.h"

void KStringCGI::Parse(const std::string& text) {
  const std::size_t mark = text.find('?');
  const std::string query = mark == std::string::npos ? text : text.substr(mark + 1);
  std::size_t start = 0;
  // The test is <= so that the last part, after the final '&', is read too; an empty query gives
  // one empty part, and nothing is added.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(start, end - start);
    const std::size_t equals = part.find('=');
    // Count() as the index appends, so pairs keep their order in the text; Set refuses a repeated
    // name, which keeps its first value.
    if (equals != std::string::npos)
      Set(Count(), Trim(UrlDecode(part.substr(0, equals))), Trim(UrlDecode(part.substr(equals + 1))));
    start = end + 1;
  }
}

bool KStringCGI::Set(int index, const std::string& name, const std::string& value) {
  if (index < 0 || index > Count() || m_values.count(name)) return false;
  m_names.insert(m_names.begin() + index, name);
  m_values[name] = value;
  return true;
}

bool KStringCGI::SetInt(int index, const std::string& name, int value) {
  return Set(index, name, std::to_string(value));
}

const char* KStringCGI::NameAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_names[static_cast<std::size_t>(index)].c_str();
}

const char* KStringCGI::GetValue(const std::string& name) const {
  auto found = m_values.find(name);
  return found == m_values.end() ? nullptr : found->second.c_str();
}

int KStringCGI::GetInt(const std::string& name) const {
  const char* value = GetValue(name);
  if (!value) return 0;
  // Out-of-range numbers saturate, so that a bound check of the caller refuses them.
  const long long number = std::strtoll(value, nullptr, 10);
  // strtoll itself stops at LLONG_MAX, so "99999999999999999999" ends as INT_MAX; leading spaces
  // are skipped and trailing non-digits ignored, so "12ab" gives 12.
  return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

std::string KStringCGI::Build() const {
  std::string out;
  for (const std::string& name : m_names) {
    if (!out.empty()) out += '&';
    // at() finds every name, because Set adds each name to both containers together.
    out += UrlEncode(name) + "=" + UrlEncode(m_values.at(name));
  }
  return out;
}
