// The line a program started without its files adds on standard error, and
// the installed data folder it reads them from.
#include <gtest/gtest.h>

#include <fstream>

#include "screen/program_files.h"
#include "test_support.h"
#include "window/data_folder.h"

namespace {

namespace fs = std::filesystem;

// The order matters: the notice names the first of these that no folder holds.
constexpr std::string_view calculator_files[] = {"quovelin.dat", "courier.pfn"};

// The steps build on one another: files put in either folder stay for the checks after them, so
// the order of the steps cannot be changed.
TEST(MissingFileNotice, NamesTheFilesReadFromTheDataFolderOrTheFirstThatNoFolderHolds) {
    testing_support::TempDir here, data;
    const std::string folder = here.path().string(), installed = data.path().string();
    // The argument is the data folder; nullopt stands for a program that has none.
    const auto notice = [&](const std::optional<std::string>& from) {
        return window::missing_file_notice("quovelin", calculator_files, folder, from);
    };
    EXPECT_EQ(notice(std::nullopt), "quovelin: quovelin.dat is not in " + folder +
                                        ", the folder quovelin was started in; start it in the folder that "
                                        "holds its files");
    EXPECT_EQ(notice(installed), "quovelin: quovelin.dat is neither in " + folder +
                                     ", the folder quovelin was started in, nor in its data folder " +
                                     installed);
    // With the first file found, the notice moves on to the next missing one.
    data.write("quovelin.dat", "1\n");
    EXPECT_EQ(notice(installed), "quovelin: courier.pfn is neither in " + folder +
                                     ", the folder quovelin was started in, nor in its data folder " +
                                     installed);
    // Something of the name, if only a folder, is the file the program opens.
    fs::create_directory(data.path() / "courier.pfn");
    EXPECT_EQ(notice(installed), "quovelin: reads quovelin.dat and courier.pfn from its data folder " +
                                     installed + " (not in " + folder + ", the folder it was started in)");
    // The folder the program was started in goes before the data folder, so this file leaves the
    // list though both folders hold it.
    here.write("quovelin.dat", "1\n");
    EXPECT_EQ(notice(installed), "quovelin: reads courier.pfn from its data folder " + installed +
                                     " (not in " + folder + ", the folder it was started in)");
    // A link to nothing also counts as there, though fs::exists, which follows links, would deny
    // it. Both names are now found here, so there is nothing to say, with or without a data
    // folder.
    fs::create_symlink(here.path() / "nowhere", here.path() / "courier.pfn");
    EXPECT_EQ(notice(installed), std::nullopt);
    EXPECT_EQ(notice(std::nullopt), std::nullopt);
}

TEST(InstalledDataFolder, IsShareLorpavinBesideTheProgramsBinFolder) {
    testing_support::TempDir dir;
    const fs::path prefix = dir.path() / "with space";
    fs::create_directories(prefix / "bin");
    // The program file itself is not made: its path is enough to find the folder.
    const std::string executable = (prefix / "bin" / "darnepok").string();
    // A bin folder alone does not make an installation.
    EXPECT_EQ(screen::installed_data_folder(executable), std::nullopt);
    fs::create_directories(prefix / "share" / "lorpavin");
    // The expected path is canonical too, since the temporary folder may be reached through a
    // link.
    EXPECT_EQ(screen::installed_data_folder(executable),
              fs::canonical(prefix / "share" / "lorpavin").string());
    // A program that is not installed, as in a build folder, has none.
    EXPECT_EQ(screen::installed_data_folder((dir.path() / "build" / "simulator" / "darnepok").string()),
              std::nullopt);
}

}  // namespace
