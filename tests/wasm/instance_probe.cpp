// instance_probe: shows whether a run had a new instance of its module to
// itself, for the tests of run_cases.js. It counts its runs in memory that
// lives as long as the instance, writes to standard output and error in
// turn, leaves a file in the folder it runs in, and ends as its argument
// says: a number is its exit status, "exit N" calls exit(N) from below main,
// "trap" traps.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

int runs = 0;

[[noreturn]] void leave(int status) { std::exit(status); }

}  // namespace

int main(int argc, char** argv) {
    ++runs;
    const std::string how = argc > 1 ? argv[1] : "0";
    std::printf("run %d\n", runs);
    std::fflush(stdout);
    std::fprintf(stderr, "argument %s\n", how.c_str());
    std::printf("folder %s\n", std::filesystem::current_path().filename().c_str());
    std::ofstream("left.txt") << how << "\n";
    if (how == "trap") __builtin_trap();
    if (how.starts_with("exit ")) leave(std::atoi(how.c_str() + 5));
    return std::atoi(how.c_str());
}
