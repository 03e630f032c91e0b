/*
 * Checks RegisterModelFileType against a test registry store: on empty keys it writes all three
 * values, and over existing ones it replaces the extension's value but keeps the type's own name
 * and its CLSID subkey.
 */
#include "workbench/core/FileTypeRegistration.h"

#include "tests/support/ClassesRootValues.h"
#include "tests/support/RegistryTestStore.h"

#include <gtest/gtest.h>

namespace {

using nvtest::ReadClassesRoot;

class FileTypeRegistrationTest : public RegistryTestStore {};

TEST_F(FileTypeRegistrationTest, RegistersExtensionTypeAndOpenCommand) {
  ASSERT_TRUE(RegisterModelFileType(".kmf", "Kestrix.Model", "Kestrix Statistical Model", "/opt/k/bin/Kestrix"));
  EXPECT_EQ(ReadClassesRoot(".kmf"), "Kestrix.Model");
  EXPECT_EQ(ReadClassesRoot("Kestrix.Model"), "Kestrix Statistical Model");
  EXPECT_EQ(ReadClassesRoot("Kestrix.Model\\shell\\open\\command"), "\"/opt/k/bin/Kestrix\" \"%1\"");
}

TEST_F(FileTypeRegistrationTest, LeavesTheAutomationServersValues) {
  nvtest::WriteClassesRoot("Kestrix.Model", "", "Kestrix Model Object");
  nvtest::WriteClassesRoot("Kestrix.Model\\CLSID", "", "{01234567-89AB-CDEF-0123-456789ABCDEF}");
  nvtest::WriteClassesRoot(".kmf", "", "Other.Type");
  ASSERT_TRUE(RegisterModelFileType(".kmf", "Kestrix.Model", "Kestrix Statistical Model", "/k/Kestrix"));
  EXPECT_EQ(ReadClassesRoot(".kmf"), "Kestrix.Model");
  // The type's name is kept because its key already had a non-empty one.
  EXPECT_EQ(ReadClassesRoot("Kestrix.Model"), "Kestrix Model Object");
  EXPECT_EQ(ReadClassesRoot("Kestrix.Model\\CLSID"), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
}

}  // namespace
