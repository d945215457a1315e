/*
 * Goes through the arguments once and takes FILE from behind the equals sign or from the next
 * argument. A later option replaces an earlier one, so the test for an empty name waits for the
 * last value.
 */
#include <stdexcept>

#include "recording/recording_display.h"

namespace recording {

std::optional<std::string> recording_path(const std::vector<std::string>& arguments) {
    std::optional<std::string> path;
    const std::string option = "--record";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].starts_with(option + "=")) {
            path = arguments[i].substr(option.size() + 1);
        } else if (arguments[i] == option) {
            if (i + 1 == arguments.size()) throw std::invalid_argument("--record needs a FILE to record to");
            path = arguments[++i];
        }
    }
    if (path && path->empty()) throw std::invalid_argument("--record needs a FILE to record to");
    return path;
}

}  // namespace recording
