/*
 * Checks the form reader on a page with mixed-case tags, both quote styles, bare values and
 * entities. Also checks the page file's folder and file modes, that a write replaces the contents,
 * that it refuses to write through a link, and that destruction removes both the file and the
 * folder.
 */
#include "workbench/views/PageForm.h"

#include "workbench/views/PrivatePageFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(PageForm, ReadsTheFieldsOfTheFirstForm) {
  const std::string page =
      "<p>before <input name=\"outside\"></p>"
      "<FORM method=\"post\" action=\"KestrixCGI.exe\">\n"
      "<p>Forecast length: <input type=\"text\" name=\"ForecastLength\" value=\"12\"></p>\n"
      "<input type=hidden name='Kind' value='a &amp; b'>"
      "<p><INPUT TYPE=\"submit\" value=\"Apply\"></p>\n"
      "</form><form><input name=\"second\"></form>";
  const auto fields = FirstPageForm(page);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].type, "text");
  EXPECT_EQ(fields[0].name, "ForecastLength");
  EXPECT_EQ(fields[0].value, "12");
  EXPECT_EQ(fields[0].label, "Forecast length:");
  EXPECT_EQ(fields[1].type, "hidden");
  EXPECT_EQ(fields[1].name, "Kind");
  EXPECT_EQ(fields[1].value, "a & b");
  EXPECT_EQ(fields[2].type, "submit");
  EXPECT_EQ(fields[2].value, "Apply");
  // The input before the form and the whole second form survive; only the first form's text is
  // removed.
  EXPECT_EQ(WithoutFirstForm(page), "<p>before <input name=\"outside\"></p><form><input name=\"second\"></form>");
  EXPECT_EQ(WithoutFirstForm("<p>x</p><form>open"), "<p>x</p>");
  EXPECT_TRUE(FirstPageForm("<p>no form</p>").empty());
  EXPECT_TRUE(FirstPageForm("<form><input name=\"cut").empty());  // a tag that never closes
}

TEST(PrivatePageFile, PrivateFolderRemovedWithTheFile) {
  std::string folder, path;
  {
    PrivatePageFile file(123, 4);
    folder = file.Folder();
    path = file.Path();
    ASSERT_FALSE(path.empty());
    // Model id 123 and page 4 are joined with no separator.
    EXPECT_EQ(std::filesystem::path(path).filename(), "1234.html");
    struct stat info;
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_TRUE(file.Write("<html>one</html>"));
    ASSERT_TRUE(file.Write("two"));  // replaced, not appended
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "two");
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A link planted in the file's place is replaced, never written through.
    const std::string target = folder + "/target";
    std::ofstream(target) << "keep";
    // The file is removed and a link to target is put in its place. Write must replace the link
    // and leave target's "keep" intact.
    unlink(path.c_str());
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    ASSERT_TRUE(file.Write("three"));
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    // The folder must be empty again for the destructor's rmdir to remove it.
    unlink(target.c_str());
  }
  // Once the scope ends, the destructor has removed both the file and the folder.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
