// The placeholders every model page shares: the base address, the model's title, id and first
// series, and the links to its neighbours in the model tree.
#pragma once

#include <string>

class KBaseModel;

// Fills the common placeholders of page for model; outside text is HTML-escaped.
void FillPageLinks(const KBaseModel& model, std::string& page);
