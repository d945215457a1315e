// The bell: a short square-wave tone through SDL audio. Ringing only arms
// the tone and returns; a ring while the tone sounds starts it again. With no
// audio device the bell stays silent and the program carries on.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace window {

inline constexpr int bell_frequency_hz = 800;
inline constexpr int bell_duration_ms = 250;

// One stretch of the tone, from sample position onwards (0 is the start of
// the tone): a square wave of amplitude ±level for the tone's length at
// sample_rate, silence after it.
void bell_samples(std::span<std::int16_t> out, long position, int sample_rate, std::int16_t level);

class Bell {
public:
    Bell();
    ~Bell();
    Bell(const Bell&) = delete;
    Bell& operator=(const Bell&) = delete;

    void ring();
    // How many tones have been started on a device (not counting restarts of
    // one that still sounded); 0 with no device.
    int tones_started() const;

private:
    struct Player;
    std::unique_ptr<Player> player_;
};

}  // namespace window
