/*
 * Checks that KStringCGI parses and builds query strings, that URL coding handles line breaks and
 * bad escapes, and that model links survive a round trip. It also checks placeholder replacement,
 * the attribute and tag lookups and template reading. Finally it checks that each shipped template
 * under NV_TEMPLATE_DIR declares its tab label and icon before anything is substituted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/html/KStringCGI.h"
#include "engine/html/PageText.h"
#include "engine/html/UrlCode.h"
#include "libs/kutil/KUtil.h"

namespace {

TEST(StringCGI, ParseKeepsFirstValuesAndDecodes) {
  // The second a and the part c without '=' are dropped; %41 decodes to A and '+' to a space.
  KStringCGI query("http://h/KestrixCGI.exe?a=1&b=%41+x&a=2&c");
  ASSERT_EQ(query.Count(), 2);
  EXPECT_STREQ(query.NameAt(0), "a");
  EXPECT_STREQ(query.NameAt(1), "b");
  EXPECT_EQ(query.NameAt(2), nullptr);
  EXPECT_STREQ(query.GetValue("a"), "1");
  EXPECT_STREQ(query.GetValue("b"), "A x");
  EXPECT_EQ(query.GetValue("c"), nullptr);
  // Twenty nines overflow long long, and GetInt saturates the result to INT32_MAX.
  EXPECT_EQ(KStringCGI("n=99999999999999999999").GetInt("n"), INT32_MAX);
}

TEST(StringCGI, BuildEncodesNamesAndValues) {
  KStringCGI query;
  EXPECT_TRUE(query.Set(0, "x y", "1&2"));
  EXPECT_FALSE(query.Set(0, "x y", "again"));
  // Index 3 lies past Count(), which is 1 at this point.
  EXPECT_FALSE(query.Set(3, "z", "out of range"));
  EXPECT_EQ(query.Build(), "x+y=1%262");
  EXPECT_TRUE(query.SetInt(0, "first", -5));
  // Inserting at 0 puts first ahead of the existing pair; '-' is not a letter or digit, so it is
  // written %2D.
  EXPECT_EQ(query.Build(), "first=%2D5&x+y=1%262");
}

TEST(UrlCode, LineBreaksAndLengths) {
  EXPECT_EQ(UrlEncode("a\r\nb\n"), "a%0A%0Db%0A%0D");
  // 1 for the terminator, 1 for a, 6 for the CR LF pair, 1 for b and 6 for the lone LF.
  EXPECT_EQ(UrlEncodedLength("a\r\nb\n"), 1u + 1 + 6 + 1 + 6);
  EXPECT_EQ(UrlEncodedLength("a/ "), 1u + 1 + 3 + 1);
  // %0a gives LF, %0D gives a CR that is dropped, %zz gives a zero byte and '+' a space. %4 stays
  // as it is, because fewer than two characters follow it.
  EXPECT_EQ(UrlDecode("%0a%0D%zz+%4"), std::string("\n") + '\0' + " %4");
}

TEST(ModelLinks, BuildAndParseBack) {
  EXPECT_EQ(MakeModelLink(0, 1), "");
  // The largest uint64_t, 20 digits long, must survive the trip through the link.
  const std::string link = MakeModelLink(18446744073709551615ull, 3);
  EXPECT_EQ(ParseLinkModelId(link), 18446744073709551615ull);
  EXPECT_EQ(ParseLinkViewId(link), 3);
  EXPECT_EQ(ParseLinkModelId("KestrixCGI.exe?ModelID=123&ViewID=3"), 123u);
  EXPECT_EQ(ParseLinkViewId("KestrixCGI.exe?ModelID=123&ViewID=3"), 3);
  // Without a following '&', the id is not read.
  EXPECT_EQ(ParseLinkModelId("KestrixCGI.exe?ModelID=123"), 0u);
  EXPECT_EQ(ParseLinkModelId("other.exe?ModelID=123&ViewID=3"), 0u);
  EXPECT_EQ(MakeModelAnchor("<b>", 5, 0), "<a href=\"" + MakeModelLink(5, 0) + "\">&lt;b&gt;</a>");
}

TEST(PageText, ReplaceIgnoresCaseAndScansOnAfterTheText) {
  std::string page = "x <%ARs%> y <%ars%> z";
  // The replacement contains the placeholder, so this also shows that the scan does not loop on
  // it.
  ReplacePlaceholder(page, "<%ARs%>", "<%ars%>!");
  EXPECT_EQ(page, "x <%ars%>! y <%ars%>! z");
  ReplacePlaceholder(page, nullptr, "nothing");
  ReplacePlaceholderNumber(page, "<%ars%>!", "%f", 1e300);  // cut to the field, not overflowing it
  EXPECT_EQ(page, "x 1000000000000000052 y 1000000000000000052 z");
  std::string text;
  EXPECT_TRUE(GetAttributeText("<input name = \"Len\" value=\"3\">", "value", text));
  EXPECT_EQ(text, "3");
  EXPECT_TRUE(GetTagText("<p><b>bold</b></p>", "b", text));
  EXPECT_EQ(text, "bold");
  EXPECT_FALSE(GetTagText("<b>open", "b", text));
}

TEST(PageText, MissingOrEmptyTemplateGivesFileNotFound) {
  std::string page;
  EXPECT_FALSE(ReadPageTemplate("no_such_page.html", page));
  EXPECT_EQ(page, "File not found");
  const auto empty = std::filesystem::path(RootHTML()) / "empty_test_page.html";
  std::ofstream(empty).close();
  EXPECT_FALSE(ReadPageTemplate("empty_test_page.html", page));
  EXPECT_EQ(page, "File not found");
  std::filesystem::remove(empty);
  // This template must exist under RootHTML() and must not be empty.
  EXPECT_TRUE(ReadPageTemplate("base_not_defined.html", page));
}

// Every shipped template names its tab's label and icon before anything the model substitutes (the
// lookup takes the first occurrence), and the icon lies in the folder Icon beside the templates.
TEST(PageTemplates, NameTheirTabLabelAndIconFirst) {
  int templates = 0;
  for (const auto& entry : std::filesystem::directory_iterator(NV_TEMPLATE_DIR)) {
    if (entry.path().extension() != ".html") continue;
    ++templates;
    std::ifstream file(entry.path());
    const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string name = entry.path().filename().string();
    std::string label, icon;
    ASSERT_TRUE(GetAttributeText(page, "ViewName", label)) << name;
    ASSERT_TRUE(GetAttributeText(page, "ViewIcon", icon)) << name;
    EXPECT_FALSE(label.empty()) << name;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(NV_TEMPLATE_DIR) / "Icon" / icon)) << name;
    // When a page has neither a '%' nor "<!--", first is npos, so that page passes the order
    // checks.
    const size_t first = std::min(page.find('%'), page.find("<!--"));
    EXPECT_LT(page.find("ViewIcon"), first) << name;
    EXPECT_LT(page.find("ViewName"), first) << name;
  }
  // Guards against an empty or wrong template directory passing the loop above vacuously.
  EXPECT_GT(templates, 10);
}

}  // namespace
