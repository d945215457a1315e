// The programs' files where the folder they run in has none: read from the
// data folder, a file of the current folder always first, a file made only
// in the current folder, and the data folder's faults the current folder's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calculator/quovelin.h"
#include "screen/program_files.h"
#include "simulator/darnepok.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::mask_addresses;
using testing_support::masked_report;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WithDataFolder;

RunResult run_in(const screen::Program& program, const TempDir& here, std::string_view keys = "1 Esc") {
    return testing_support::run_headless(program, keys, here.path());
}

TEST(DataFolder, FilesNotInTheCurrentFolderAreReadFromIt) {
    struct Case {
        const screen::Program& (*program)();
        std::vector<std::string> files;
        const char* keys;
    };
    for (const Case& c : {Case{calculator::program, {"quovelin.dat", "courier.pfn"}, "1 Esc"},
                          Case{simulator::program, {"test.pfn"}, "Right Right"}}) {
        TempDir data(c.files), here, both(c.files);
        const RunResult expected = run_in(c.program(), both, c.keys);
        WithDataFolder with(data.path());
        const RunResult got = run_in(c.program(), here, c.keys);
        EXPECT_EQ(got.status, expected.status) << c.files[0] << ": " << got.errors;
        EXPECT_EQ(got.errors, "") << c.files[0];
        EXPECT_TRUE(got.pixels == expected.pixels) << c.files[0];
        EXPECT_EQ(here.listing(), std::vector<std::string>{}) << c.files[0];
        EXPECT_EQ(data.listing(), both.listing()) << c.files[0];
    }
}

// Settings of one's own (a quay height of 0 is a fatal report), and a
// symbolic link to nowhere in its place ("File not found", as without a data
// folder), win over the data folder's.
TEST(DataFolder, AFileOfTheCurrentFolderWins) {
    TempDir data({"quovelin.dat", "courier.pfn"});
    WithDataFolder with(data.path());
    TempDir own({"courier.pfn"});
    own.write("quovelin.dat", "0\r\n30\r\n1\r\n8.49483524\r\n22\r\n");
    const RunResult zero = run_in(calculator::program(), own);
    TempDir alone({"courier.pfn"});
    alone.write("quovelin.dat", "0\r\n30\r\n1\r\n8.49483524\r\n22\r\n");
    {
        WithDataFolder none("");
        const RunResult expected = run_in(calculator::program(), alone);
        EXPECT_EQ(zero.status, expected.status);
        EXPECT_EQ(zero.errors, expected.errors);
        EXPECT_TRUE(zero.pixels == expected.pixels);
    }
    TempDir linked;
    fs::create_symlink(linked.path() / "gone.dat", linked.path() / "quovelin.dat");
    const RunResult dangling = run_in(calculator::program(), linked);
    EXPECT_EQ(dangling.status, 1);
    EXPECT_EQ(mask_addresses(dangling.errors), masked_report("File not found", "QUOVELIN"))
        << dangling.errors;
}

// Neither folder has it: the calculator's "File not found"; the simulator
// makes its empty font in the current folder and never in the data folder.
TEST(DataFolder, AFileInNeitherFolderFailsAsWithoutOne) {
    TempDir data, here({"courier.pfn"});
    WithDataFolder with(data.path());
    const RunResult calculator = run_in(calculator::program(), here);
    EXPECT_EQ(calculator.status, 1);
    EXPECT_EQ(mask_addresses(calculator.errors), masked_report("File not found", "QUOVELIN"));
    TempDir simulator_here;
    const RunResult simulator = run_in(simulator::program(), simulator_here, "Esc");
    EXPECT_EQ(simulator.status, 0) << simulator.errors;
    EXPECT_EQ(simulator_here.listing(), std::vector<std::string>{"test.pfn"});
    EXPECT_EQ(simulator_here.read("test.pfn"), "");
    EXPECT_EQ(data.listing(), std::vector<std::string>{});
}

// A data folder that cannot be read, or holds a folder by a file's name, is
// the "Path/File access error" the same in the current folder gives; nothing
// is made anywhere.
TEST(DataFolder, ADataFolderThatCannotBeReadIsAnAccessError) {
    struct User {
        const screen::Program& (*program)();
        const char* file;
        const char* module;
        std::vector<std::string> files;
    };
    for (const User& user :
         {User{calculator::program, "quovelin.dat", "QUOVELIN", {"quovelin.dat", "courier.pfn"}},
          User{calculator::program, "courier.pfn", "QUOVELIN", {"quovelin.dat", "courier.pfn"}},
          User{simulator::program, "test.pfn", "DARNEPOK", {"test.pfn"}}}) {
        TempDir folder_in_place(user.files), closed(user.files), here;
        fs::remove(folder_in_place.path() / user.file);
        fs::create_directory(folder_in_place.path() / user.file);
        for (const TempDir* data : {&folder_in_place, &closed}) {
            WithDataFolder with(data->path());
            fs::permissions(closed.path(), fs::perms::none);
            RunResult result;
            {
                testing_support::WithoutPermissionOverride as_a_user;
                result = run_in(user.program(), here);
            }
            fs::permissions(closed.path(), fs::perms::owner_all);
            const char* what = data == &closed ? "closed" : "a folder in place";
            EXPECT_EQ(result.status, 1) << user.file << ", " << what;
            EXPECT_EQ(mask_addresses(result.errors), masked_report("Path/File access error", user.module))
                << user.file << ", " << what << ": " << result.errors;
            EXPECT_EQ(here.listing(), std::vector<std::string>{}) << user.file << ", " << what;
        }
    }
}

}  // namespace
