// Query strings of model links and page forms: ordered names, each at most once, with their values.
#pragma once

#include <map>
#include <string>
#include <vector>

class KStringCGI {
 public:
  KStringCGI() = default;
  // Parses the part after the first '?' (all of text without one): pairs split at '&', name and
  // value at the first '=', both URL-decoded and trimmed; parts without '=' and repeated names are
  // ignored.
  explicit KStringCGI(const std::string& text) { Parse(text); }
  virtual ~KStringCGI() = default;

  void Parse(const std::string& text);
  // Inserts the pair at index; false when name exists or index lies outside 0..Count().
  bool Set(int index, const std::string& name, const std::string& value);
  bool SetInt(int index, const std::string& name, int value);

  int Count() const { return static_cast<int>(m_names.size()); }
  const char* NameAt(int index) const;
  const char* GetValue(const std::string& name) const;
  // The value read as a decimal int; 0 when absent or not a number.
  int GetInt(const std::string& name) const;
  // The pairs URL-encoded as name=value, joined by '&'.
  std::string Build() const;

 private:
  std::vector<std::string> m_names;
  std::map<std::string, std::string> m_values;
};
