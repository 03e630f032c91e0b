/*
 * Builds connection-string attributes and strips passwords. ConnectAttribute puts braces around
 * any value that is not plain. WithoutPassword splits a string into attributes, respecting braces
 * and doubled closing braces, then drops the password attributes.
 */
#include "drivers/framework/odbc/NvConnectString.h"

#include "common/Trim.h"

#include <strings.h>

bool IsPlainConnectValue(const std::string& name) {
  return name.find_first_of(";{}") == std::string::npos && name == Trim(name);
}

std::string ConnectAttribute(const std::string& key, const std::string& value) {
  if (IsPlainConnectValue(value)) return ";" + key + "=" + value;
  std::string braced = "{";
  // Inside braces only '}' needs escaping: a}b becomes {a}}b}.
  for (char c : value) braced += c == '}' ? std::string("}}") : std::string(1, c);
  return ";" + key + "=" + braced + "}";
}

std::string WithoutPassword(const std::string& connect) {
  std::string result;
  std::size_t at = 0;
  while (at < connect.size()) {
    // One attribute: up to the next ';' outside braces.
    std::size_t end = at;
    bool braced = false;
    for (; end < connect.size(); ++end) {
      if (connect[end] == '{')
        braced = true;
      else if (connect[end] == '}') {
        // Inside a value "}}" is one literal brace, so both characters are skipped; a single '}'
        // ends the braced part.
        if (end + 1 < connect.size() && connect[end + 1] == '}')
          ++end;
        else
          braced = false;
      } else if (connect[end] == ';' && !braced)
        break;
    }
    const std::string attribute = connect.substr(at, end - at);
    const std::string key = Trim(attribute.substr(0, attribute.find('=')));
    // Empty attributes, as from ";;", are dropped. The key is trimmed and compared without regard
    // to case, so " pwd " and "Password " both go.
    if (!attribute.empty() && strcasecmp(key.c_str(), "PWD") != 0 && strcasecmp(key.c_str(), "PASSWORD") != 0)
      result += (result.empty() ? "" : ";") + attribute;
    at = end + 1;
  }
  return result;
}
