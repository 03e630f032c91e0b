// The placeholders every model page shares: the base address, the model's title, id and first
// series, and the links to its neighbours in the model tree.
#pragma once

#include <string>

class KBaseModel;

// Fills the common placeholders of page for model; outside text is HTML-escaped.
void FillPageLinks(const KBaseModel& model, std::string& page);
// Loads the template name and fills the common placeholders; false when it cannot be read.
bool LoadPage(const KBaseModel& model, const char* name, std::string& page);
// The page shown for a view that has none.
void BasePage(std::string& page);
