// The line a program started without its files adds on standard error.
#include <gtest/gtest.h>

#include <fstream>

#include "data_folder.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view calculator_files[] = {"quovelin.dat", "courier.pfn"};

TEST(MissingFileNotice, NamesTheFirstMissingFileTheFolderAndTheInstalledDataFolder) {
    testing_support::TempDir dir;
    EXPECT_EQ(screen::missing_file_notice("quovelin", calculator_files, dir.path(),
                                          fs::path("/usr/share/lorpavin")),
              "quovelin: quovelin.dat is not in " + dir.path().string() +
                  ", the folder quovelin was started in; start it in its data folder, /usr/share/lorpavin");
    EXPECT_EQ(screen::missing_file_notice("quovelin", calculator_files, dir.path(), std::nullopt),
              "quovelin: quovelin.dat is not in " + dir.path().string() +
                  ", the folder quovelin was started in; start it in the folder that holds its files");
    dir.write("quovelin.dat", "1\n");
    EXPECT_EQ(screen::missing_file_notice("quovelin", calculator_files, dir.path(), std::nullopt),
              "quovelin: courier.pfn is not in " + dir.path().string() +
                  ", the folder quovelin was started in; start it in the folder that holds its files");
    dir.write("courier.pfn", "");
    EXPECT_EQ(screen::missing_file_notice("quovelin", calculator_files, dir.path(), std::nullopt),
              std::nullopt);
}

TEST(InstalledDataFolder, IsShareLorpavinBesideTheProgramsBinFolderWhenItHoldsTheFile) {
    testing_support::TempDir dir;
    const fs::path prefix = dir.path() / "with space";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "lorpavin");
    const fs::path executable = prefix / "bin" / "darnepok";
    EXPECT_EQ(screen::installed_data_folder(executable, "test.pfn"), std::nullopt);
    std::ofstream(prefix / "share" / "lorpavin" / "test.pfn") << "";
    EXPECT_EQ(screen::installed_data_folder(executable, "test.pfn"),
              fs::canonical(prefix / "share" / "lorpavin"));
    // A program that is not installed, as in a build folder, has none.
    EXPECT_EQ(screen::installed_data_folder(dir.path() / "build" / "simulator" / "darnepok", "test.pfn"),
              std::nullopt);
}

}  // namespace
