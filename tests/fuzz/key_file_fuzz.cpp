// Any text given as a key file is read as tokens or refused with a message
// naming its line, never anything else; and the tokens read, written again as
// a recording writes them, read back as the same tokens.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "headless/headless_display.h"

namespace {

// Wait, snap and stop return from inside the switch; only a key breaks out of it, to be looked up
// below.
FUZZ_CHECK_CODE std::string written(const headless::ScriptToken& token) {
    switch (token.kind) {
        case headless::ScriptToken::Kind::wait:
            return headless::wait_token(token.wait_hundredths);
        case headless::ScriptToken::Kind::snap:
            return "snap:" + token.file;
        case headless::ScriptToken::Kind::stop:
            return "stop";
        case headless::ScriptToken::Kind::key:
            break;
    }
    const auto key = headless::key_token(token.key);
    // finding never returns, so the dereference below is reached only when key holds a value.
    if (!key) fuzzing::finding("a key read with no token to write it");
    return *key;
}

// Fields are compared whatever the kind, so two stop tokens with different wait_hundredths count
// as different.
FUZZ_CHECK_CODE bool same(const headless::ScriptToken& a, const headless::ScriptToken& b) {
    return a.kind == b.kind && a.key == b.key && a.wait_hundredths == b.wait_hundredths && a.file == b.file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<headless::ScriptToken> tokens;
    try {
        // Only std::invalid_argument counts as a refusal; another exception type would escape and
        // end the run as a crash.
        tokens = headless::parse_key_file(text);
    } catch (const std::invalid_argument& refused) {
        // substr cuts a message shorter than five characters without throwing, and it then fails
        // the comparison.
        if (std::string_view(refused.what()).substr(0, 5) != "line ") fuzzing::finding("no line named");
        return 0;
    }
    std::string again;
    for (const auto& token : tokens) again += written(token) + "\n";
    std::vector<headless::ScriptToken> read_again;
    try {
        // A refusal was an acceptable end for the input, but here it is a finding.
        read_again = headless::parse_key_file(again);
    } catch (const std::invalid_argument& refused) {
        fuzzing::finding(std::string("written tokens refused: ") + refused.what());
    }
    // This must come before the loop, which indexes read_again by tokens' size: with 3 tokens
    // against 2, read_again[2] would be out of bounds.
    if (read_again.size() != tokens.size()) fuzzing::finding("written tokens read as another number");
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!same(tokens[i], read_again[i]))
            fuzzing::finding("token " + std::to_string(i) + " read back otherwise");
    }
    return 0;
}
