/*
 * Adds and reads child elements of a tinyxml2 tree. Null parents or names give null, and absent
 * text reads as an empty string, so callers can chain these without null checks.
 */
#include "engine/solvers/XmlSettings.h"

using tinyxml2::XMLElement;

XMLElement* FindOrCreateChild(XMLElement* parent, const char* name) {
  if (!parent || !name) return nullptr;
  // Reuses only the first match; later elements of the same name stay untouched.
  if (XMLElement* child = parent->FirstChildElement(name)) return child;
  return parent->InsertNewChildElement(name);
}

XMLElement* AppendTextChild(XMLElement* parent, const char* name, const char* text) {
  if (!parent || !name) return nullptr;
  XMLElement* child = parent->InsertNewChildElement(name);
  child->InsertNewText(text ? text : "");
  return child;
}

// The first child of any kind counts, so text only comes back when a text node comes first.
const char* ElementText(const tinyxml2::XMLNode* node) {
  const tinyxml2::XMLNode* first = node ? node->FirstChild() : nullptr;
  const char* value = first ? first->Value() : nullptr;
  return value ? value : "";
}
