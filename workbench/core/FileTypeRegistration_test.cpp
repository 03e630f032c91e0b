#include "FileTypeRegistration.h"

#include "RegistryStore.h"
#include "RegistryTestStore.h"

#include <gtest/gtest.h>

namespace {

using namespace nvreg;

std::string DefaultOf(const std::string& path, const char* value = "") {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<none>";
  char text[512] = {};
  DWORD type = 0, size = sizeof text;
  const bool ok = RegQueryValueEx(key, value, nullptr, &type, text, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok ? text : "<none>";
}

void SetText(const std::string& path, const char* value, const std::string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueEx(key, value, 0, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

class FileTypeRegistrationTest : public RegistryTestStore {};

TEST_F(FileTypeRegistrationTest, RegistersExtensionTypeAndOpenCommand) {
  ASSERT_TRUE(RegisterModelFileType(".kmf", "Kestrix.Model", "Kestrix Statistical Model", "/opt/k/bin/Kestrix"));
  EXPECT_EQ(DefaultOf(".kmf"), "Kestrix.Model");
  EXPECT_EQ(DefaultOf("Kestrix.Model"), "Kestrix Statistical Model");
  EXPECT_EQ(DefaultOf("Kestrix.Model\\shell\\open\\command"), "\"/opt/k/bin/Kestrix\" \"%1\"");
}

TEST_F(FileTypeRegistrationTest, LeavesTheAutomationServersValues) {
  SetText("Kestrix.Model", "", "Kestrix Model Object");
  SetText("Kestrix.Model\\CLSID", "", "{01234567-89AB-CDEF-0123-456789ABCDEF}");
  SetText(".kmf", "", "Other.Type");
  ASSERT_TRUE(RegisterModelFileType(".kmf", "Kestrix.Model", "Kestrix Statistical Model", "/k/Kestrix"));
  EXPECT_EQ(DefaultOf(".kmf"), "Kestrix.Model");
  EXPECT_EQ(DefaultOf("Kestrix.Model"), "Kestrix Model Object");
  EXPECT_EQ(DefaultOf("Kestrix.Model\\CLSID"), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
}

}  // namespace
