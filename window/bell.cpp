#include "window/bell.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace window {

void bell_samples(std::span<std::int16_t> out, long position, int sample_rate, std::int16_t level) {
    const long tone_samples = static_cast<long>(sample_rate) * bell_duration_ms / 1000;
    const long half_period = sample_rate / (2 * bell_frequency_hz);
    for (std::int16_t& sample : out) {
        if (position >= tone_samples) {
            sample = 0;
        } else {
            sample = (position / half_period) % 2 == 0 ? level : static_cast<std::int16_t>(-level);
        }
        ++position;
    }
}

namespace {

void say_nothing(const char*, int, const char*, int, const char*, ...) {}

// ALSA without a sound card writes a dozen lines to standard error each time
// SDL looks for a device; the bell is silent then anyway, and standard error
// is the fatal report's. The library stays loaded, and with it the silence.
void quiet_alsa() {
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (void* set_handler = dlsym(alsa, "snd_lib_error_set_handler")) {
        reinterpret_cast<int (*)(Handler)>(set_handler)(say_nothing);
    }
}

}  // namespace

// Everything that touches SDL audio happens on the player's own thread:
// opening a device can take a while (a sound server may have to be reached),
// and the program must not wait for it. The device is open only while the
// tone sounds, so that a program waiting for keys wakes up for nothing.
struct Bell::Player {
    static constexpr int sample_rate = 48000;
    static constexpr std::int16_t level = 6000;
    // How long the device stays open after the last ring: the tone, then time
    // for its last buffers to be played out.
    static constexpr std::chrono::milliseconds open_time{bell_duration_ms + 200};

    std::mutex mutex;
    std::condition_variable wake;
    bool ring_requested = false;
    bool quitting = false;
    std::atomic<int> tones{0};
    std::atomic<long> position{0};  // the callback's place in the tone
    SDL_AudioDeviceID device = 0;
    // An SDL thread rather than a std::thread: SDL frees what it keeps for a
    // thread (its error text, for one) only for threads of its own.
    SDL_Thread* thread = SDL_CreateThread(run_thread, "bell", this);

    static int run_thread(void* self) {
        static_cast<Player*>(self)->run();
        return 0;
    }

    ~Player() {
        {
            std::lock_guard lock(mutex);
            quitting = true;
        }
        wake.notify_one();
        SDL_WaitThread(thread, nullptr);
    }

    static void callback(void* self, Uint8* stream, int bytes) {
        auto* player = static_cast<Player*>(self);
        std::span<std::int16_t> out(reinterpret_cast<std::int16_t*>(stream),
                                    static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
        const long at = player->position.fetch_add(static_cast<long>(out.size()));
        bell_samples(out, at, sample_rate, level);
    }

    // SDL audio is started for each tone and shut down after it: an idle
    // audio driver keeps threads of its own awake.
    bool open_device() {
        if (device != 0) return true;
        quiet_alsa();
        if (SDL_AudioInit(nullptr) != 0) return false;
        SDL_AudioSpec wanted{};
        wanted.freq = sample_rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 1024;
        wanted.callback = callback;
        wanted.userdata = this;
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device == 0) SDL_AudioQuit();
        return device != 0;
    }

    void close_device() {
        if (device == 0) return;
        SDL_CloseAudioDevice(device);
        SDL_AudioQuit();
        device = 0;
    }

    void start_tone() {
        const bool was_open = device != 0;
        if (!open_device()) return;
        position = 0;
        if (!was_open) {
            ++tones;
            SDL_PauseAudioDevice(device, 0);
        }
    }

    void run() {
        std::unique_lock lock(mutex);
        while (!quitting) {
            wake.wait(lock, [this] { return ring_requested || quitting; });
            while (ring_requested && !quitting) {
                ring_requested = false;
                lock.unlock();
                start_tone();
                lock.lock();
                if (device == 0) break;
                wake.wait_for(lock, open_time, [this] { return ring_requested || quitting; });
            }
            lock.unlock();
            close_device();
            lock.lock();
        }
        lock.unlock();
        close_device();
    }
};

Bell::Bell() = default;
Bell::~Bell() = default;

// The player and its thread start with the first ring.
void Bell::ring() {
    if (!player_) player_ = std::make_unique<Player>();
    {
        std::lock_guard lock(player_->mutex);
        player_->ring_requested = true;
    }
    player_->wake.notify_one();
}

int Bell::tones_started() const { return player_ ? player_->tones.load() : 0; }

}  // namespace window
