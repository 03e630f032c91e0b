// Small helpers over tinyxml2 for settings elements.
#pragma once

#include <tinyxml2.h>

// The first child element called name, appended when there is none; null for a null parent.
tinyxml2::XMLElement* FindOrCreateChild(tinyxml2::XMLElement* parent, const char* name);
// Always appends a new element called name holding one text node.
tinyxml2::XMLElement* AppendTextChild(tinyxml2::XMLElement* parent, const char* name, const char* text);
// The value of the node's first child node; empty when there is none.
const char* ElementText(const tinyxml2::XMLNode* node);
