// Model pages: HTML templates below the HTML root with placeholders that models replace, and the
// links "KestrixCGI.exe?ModelID=<id>&ViewID=<view>" that the description view intercepts.
#pragma once

#include <cstdint>
#include <string>

// Reads the template name below RootHTML() into page; false (page "File not found") when the file
// is missing, empty, or its path is longer than 260 characters.
bool ReadPageTemplate(const char* name, std::string& page);
// Replaces every occurrence of placeholder (compared ignoring case) by text; null text counts empty.
void ReplacePlaceholder(std::string& page, const char* placeholder, const std::string& text);
// The same with a number formatted by format and cut to 19 characters.
void ReplacePlaceholderNumber(std::string& page, const char* placeholder, const char* format, double value);
void ReplacePlaceholderInt(std::string& page, const char* placeholder, const char* format, int value);
// Text with &, <, >, ", ' and % written as entities, for names and other outside text put into a page.
std::string HtmlEscape(const std::string& text);

// After the first name in text and the next '=', the text between the next two double quotes.
bool GetAttributeText(const std::string& text, const char* name, std::string& out);
// The text between the first <tag> and the following </tag>.
bool GetTagText(const std::string& text, const char* tag, std::string& out);

// The link to the view of model id; empty for id 0.
std::string MakeModelLink(std::uint64_t id, int view);
// <a href="link">title</a>; title is escaped.
std::string MakeModelAnchor(const std::string& title, std::uint64_t id, int view);
// The ids of a model link; 0 when text is not one.
std::uint64_t ParseLinkModelId(const std::string& text);
int ParseLinkViewId(const std::string& text);
