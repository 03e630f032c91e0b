#pragma once

// Test helpers of the view libraries: one offscreen QApplication for the whole test program and
// the folders tests write to.

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace viewtest {

// The program's QApplication, created on first use on the offscreen platform unless a platform
// was chosen already.
inline QApplication& Application()
{
    static int argc = 1;
    static char name[] = "viewlibs_test";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);  // lives until the process exits
    return *app;
}

// A folder for pictures a person may look at after the run: <build>/test-artifacts/<name>.
inline std::filesystem::path ArtifactDir(const std::string& name)
{
#ifdef NV_ARTIFACT_DIR
    const std::filesystem::path dir = std::filesystem::path(NV_ARTIFACT_DIR) / name;
#else
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "test-artifacts" / name;
#endif
    std::filesystem::create_directories(dir);
    return dir;
}

// An empty folder for the files of one test, below NV_TEST_ROOT when set.
inline std::filesystem::path TestFolder(const std::string& name)
{
    const char* root = std::getenv("NV_TEST_ROOT");
    const std::filesystem::path dir =
        (root ? std::filesystem::path(root) : std::filesystem::temp_directory_path() / "viewlibs_test") / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace viewtest
