// Reading the settings file: the cases of its text form as a table of file
// contents, the failures, files of any size or content, and that the file is
// never written.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>

#include "calculator/calculator.h"
#include "calculator_model.h"

namespace {

using namespace std::string_literals;
using testing_support::TempDir;

// What one load leaves behind: the exit status and error text of the run, then the five settings
// in the order of the file's values, which is height, length, third setting, mass, angle.
struct Read {
    int status;
    std::string errors;
    std::array<float, 5> values;
};

// load_settings alone, on a file of the given content in a fresh folder.
Read read_settings(const std::string& content) {
    TempDir dir;
    dir.write("quovelin.dat", content);
    // load_settings takes no path, so the scratch folder has to be the current folder while it
    // runs. This object is declared after dir and is therefore destroyed before it.
    testing_support::InDirectory in(dir.path());
    // The settings are variables that outlive a call. Without the reset, a load that stops early
    // would show values left by an earlier case.
    calculator::reset_state();
    auto result = testing_support::run_body([] { calculator::load_settings(); });
    // The settings are copied out after a failed load too, so a test can see how far the reader
    // got.
    return {result.status,
            result.errors,
            {calculator::quay_height, calculator::quay_length, calculator::third_setting,
             calculator::ship_mass, calculator::slope_angle}};
}

struct ReadCase {
    const char* what;
    std::string content;
    std::array<float, 5> values;
};

// Cases that expect example are other spellings of the same five values; the rest write out their
// own result. Traced for "2\r\n,4,5,200000\r\n": the line end closes 2, the comma then closes an
// empty value that reads as 0, and 4, 5 and 200000 fill the last three settings.
TEST(SettingsFile, ReadsItsTextForms) {
    // The five numbers differ from one another, so a value that lands in the wrong setting fails
    // the comparison.
    const std::array<float, 5> example{2, 4, 5, 200000, 6};
    // The long hexadecimal case is 2^80 + 2^56 + 2^27 + 1. Floats just above 2^80 lie 2^57 apart,
    // so 2^56 is exactly halfway and the small remainder decides: the result goes up to 2^80 +
    // 2^57, about 1.20892596e24. If the final 1 were lost first, rounding to double and then to
    // float would tie twice, each time to the even side, and end at 2^80.
    const ReadCase cases[] = {
        {"the shipped standard values",
         std::string(calculator_model::standard_settings),
         {5, 10, 5.837f, 10000, 10}},
        {"one value per line, CR LF", "2\r\n4\r\n5\r\n200000\r\n6\r\n", example},
        {"line feeds alone end lines too", "2\n4\n5\n200000\n6\n", example},
        {"a mix of line ends", "2\r\n4\n5\r200000\r\n6", example},
        {"commas on one line", "2,4,5,200000,6", example},
        {"blanks round commas and before line ends", "2 ,4 , 5,   200000  \r\n 6  \r\n", example},
        {"leading blanks", "   2\r\n  4\r\n 5\r\n200000\r\n      6\r\n", example},
        {"the last value needs no line end", "2\r\n4\r\n5\r\n200000\r\n6", example},
        {"a blank ends a value", "2 4\r\n5 200000 6\r\n", example},
        {"values beyond the fifth are ignored", "2\r\n4\r\n5\r\n200000\r\n6\r\n7\r\n8\r\nrubbish", example},
        {"an empty line reads as 0 and moves the rest on",
         "2\r\n4\r\n\r\n5\r\n200000\r\n6\r\n",
         {2, 4, 0, 5, 200000}},
        {"an empty line of line feed alone", "2\n4\n\n5\n200000\n6\n", {2, 4, 0, 5, 200000}},
        {"a comma after a line end is an empty value", "2\r\n,4,5,200000\r\n", {2, 0, 4, 5, 200000}},
        {"text that is not a number reads as 0", "2\r\nabc\r\n5\r\n200000\r\n6\r\n", {2, 0, 5, 200000, 6}},
        {"a number reads up to where it stops", "2m\r\n4;5\r\n5x\r\n2e5\r\n6.0.1\r\n", example},
        {"tabs inside a value are passed over", "2\r\n4\r\n\t5\r\n2\t00000\r\n6\r\n", example},
        {"the range limits of the data screen do not apply",
         "60\r\n-3\r\n0\r\n5000000\r\n90\r\n",
         {60, -3, 0, 5000000, 90}},
        {"values are kept in single precision",
         "0.1\r\n1D-3\r\n&H10\r\n1.23456789\r\n+7\r\n",
         {0.1f, 0.001f, 16, 1.23456789f, 7}},
        {"a long hexadecimal number is rounded once",
         "&H100000100000008000001\r\n4\r\n5\r\n200000\r\n6\r\n",
         {1.20892596e+24f, 4, 5, 200000, 6}},
        {"a zero byte inside a value", "2\0x\r\n4\r\n5\r\n200000\r\n6\r\n"s, example},
    };
    for (const ReadCase& c : cases) {
        Read read = read_settings(c.content);
        EXPECT_EQ(read.status, 0) << c.what << ": " << read.errors;
        // The floats are compared with ==, without a tolerance, so even the neighbouring float
        // fails.
        EXPECT_EQ(read.values, c.values) << c.what;
    }
}

struct FailureCase {
    const char* what;
    std::string content;
    const char* message;
};

// 1e39 fits a double but is above the largest float, about 3.4e38; 1e400 is above the largest
// double as well, about 1.8e308. Both must end in a report and not in an infinite setting. Blanks
// after a last comma do not count as a fifth value.
TEST(SettingsFile, FewerThanFiveValuesOrTooLargeAValueEndTheProgram) {
    const FailureCase cases[] = {
        {"an empty file", "", "Input past end of file"},
        {"blanks only", "     ", "Input past end of file"},
        {"four values", "2\r\n4\r\n5\r\n200000\r\n", "Input past end of file"},
        {"four values with commas", "2,4,5,200000", "Input past end of file"},
        {"four values and trailing blanks", "2,4,5,200000,   ", "Input past end of file"},
        {"beyond single precision", "2\r\n4\r\n5\r\n1e39\r\n6\r\n", "Overflow"},
        {"beyond double precision", "2\r\n4\r\n5\r\n1e400\r\n6\r\n", "Overflow"},
    };
    for (const FailureCase& c : cases) {
        Read read = read_settings(c.content);
        EXPECT_EQ(read.status, 1) << c.what;
        // Status 1 is common to both kinds of failure, so only the report text tells a short file
        // from a value that is too large.
        EXPECT_EQ(testing_support::mask_addresses(read.errors),
                  testing_support::masked_report(c.message, "TESTPROG"))
            << c.what;
    }
}

// Values read before the end of the file was met stay read.
TEST(SettingsFile, ValuesBeforeTheEndOfTheFileAreKept) {
    Read read = read_settings("2\r\n4\r\n5\r\n");
    EXPECT_EQ(read.status, 1);
    // The load stops at the fourth value, so mass and angle still hold the 0 they had after
    // reset_state.
    EXPECT_EQ(read.values, (std::array<float, 5>{2, 4, 5, 0, 0}));
}

// read_settings is of no use here because it writes a quovelin.dat each time. The first block
// leaves the name absent, the second gives it to a directory.
TEST(SettingsFile, MissingFileOrAFolderInItsPlace) {
    {
        TempDir dir;
        testing_support::InDirectory in(dir.path());
        auto result = testing_support::run_body([] { calculator::load_settings(); });
        EXPECT_EQ(result.status, 1);
        // rfind with position 0 tries the start of the string alone, so this asks whether the
        // report begins with the text and leaves open what follows.
        EXPECT_EQ(result.errors.rfind("File not found in module TESTPROG", 0), 0u) << result.errors;
    }
    {
        TempDir dir;
        std::filesystem::create_directory(dir.path() / "quovelin.dat");
        testing_support::InDirectory in(dir.path());
        auto result = testing_support::run_body([] { calculator::load_settings(); });
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(testing_support::mask_addresses(result.errors),
                  testing_support::masked_report("Path/File access error", "TESTPROG"));
    }
}

TEST(SettingsFile, LargeFilesAndAnyContentAreReadWithoutHarm) {
    // The fixed seed makes the same 4 MiB of noise on every run, so a failing slice can be
    // reproduced.
    std::mt19937 random(1234);
    std::string noise(4 << 20, '\0');
    for (char& c : noise) c = static_cast<char>(random());

    // Only the five values are read, whatever follows them.
    Read after_values = read_settings("2\r\n4\r\n5\r\n200000\r\n6\r\n" + noise);
    EXPECT_EQ(after_values.status, 0);
    EXPECT_EQ(after_values.values, (std::array<float, 5>{2, 4, 5, 200000, 6}));

    // A megabyte of zero bytes is one value of no number, then the end.
    Read zeros = read_settings(std::string(1 << 20, '\0'));
    EXPECT_EQ(zeros.status, 1);
    EXPECT_EQ(zeros.errors.rfind("Input past end of file", 0), 0u) << zeros.errors;

    // An overlong value is cut after 65,536 characters and read past to its end;
    // the values after it read normally.
    Read long_value = read_settings(std::string(200000, '0') + "5\r\n4\r\n5\r\n200000\r\n6\r\n7\r\n");
    EXPECT_EQ(long_value.status, 0);
    // The first value is 200,000 zeros and a 5. Its first 65,536 characters are zeros, hence 0,
    // and the 5 behind the cut must not turn up as a value of its own.
    EXPECT_EQ(long_value.values, (std::array<float, 5>{0, 4, 5, 200000, 6}));

    // Random content ends normally or with one of the reader's own reports.
    for (int i = 0; i < 20; ++i) {
        // The slices start at 0 to 950,000 and stay well inside the 4,194,304 bytes of noise, so
        // each has its full 50,000 bytes.
        Read read = read_settings(noise.substr(static_cast<std::size_t>(i) * 50000, 50000));
        if (read.status == 0) continue;
        EXPECT_EQ(read.status, 1);
        const std::string shown = testing_support::mask_addresses(read.errors);
        EXPECT_TRUE(shown == testing_support::masked_report("Input past end of file", "TESTPROG") ||
                    shown == testing_support::masked_report("Overflow", "TESTPROG"))
            << read.errors;
    }
}

// A whole session through every page, with edits and a reload, leaves the
// settings file as it was and writes no file of its own.
TEST(SettingsFile, IsNeverWritten) {
    calculator_model::Folder folder("2\r\n4\r\n5\r\n200000\r\n6\r\n");
    const auto file = folder.path() / "quovelin.dat";
    // Taken after the folder is filled and before the run, so that a rewrite with identical bytes
    // can show up as well.
    const auto written = std::filesystem::last_write_time(file);
    // At the menu 1 to 4 open the pages and the closing 5 stops the program, hence status 0. The
    // quoted numbers are typed as new values on the third page.
    auto result = folder.run("1 x 2 x 3 1 \"7\" Enter 4 \"9\" Enter 5 2 \"3\" Enter Esc 4 x 5");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(screen_model::read_file(file), "2\r\n4\r\n5\r\n200000\r\n6\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 2);  // the font file and the settings file
}

}  // namespace
