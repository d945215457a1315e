/*
 * Decides whether a path can take a recording, makes a randomly named file in the same folder, and
 * hands its descriptor and both names to a RecordingFile. The refusals come first, so a refused
 * path leaves nothing behind. Lines go through the descriptor, which stays with the file when its
 * name changes, so writing goes on the same way before and after put_in_place. The object owns the
 * descriptor, and the destructor closes it.
 */
#include "recording/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "screen/program_files.h"

namespace recording {

namespace {

// Room for the new file's suffix within the longest name a folder takes.
constexpr std::size_t longest_kept_name = 200;
constexpr int attempts_at_a_new_name = 100;

struct Place {
    std::string folder;  // "." for a bare name
    std::string name;    // "" for a path that ends in /
};

// Splits at the last slash: "take.key" gives "." and "take.key", "/take.key" gives "/" and
// "take.key", and "a/b/" gives "a/b" and an empty name.
Place place_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a recording at place (which status describes, when it exists) would
// be one of the program's own files: those in the current folder, and those
// it reads from the data folder.
std::string_view own_file_at(const Place& place, const struct stat* status,
                             std::span<const std::string_view> program_files) {
    struct stat folder {};
    const bool folder_known = stat(place.folder.c_str(), &folder) == 0;
    std::vector<std::string> homes = {"."};
    if (!screen::data_folder().empty()) homes.push_back(screen::data_folder());
    for (const std::string& home : homes) {
        struct stat here {};
        const bool same_folder = folder_known && stat(home.c_str(), &here) == 0 && same_file(here, folder);
        for (std::string_view file : program_files) {
            struct stat own {};
            // An own file that exists is compared by device and inode, which also finds it under a
            // second name. One that does not exist has no inode, so folder and name decide below.
            if (stat((home + "/" + std::string(file)).c_str(), &own) == 0) {
                if (status && same_file(*status, own)) return file;
            } else if (same_folder && place.name == file) {
                return file;
            }
        }
    }
    return {};
}

// Why path can take no recording, or "" when it can: an existing file must be
// a regular file, not a link, that takes writes. *permissions are an existing
// file's, which the recording keeps.
std::string refusal(const std::string& path, const Place& place,
                    std::span<const std::string_view> program_files, std::optional<mode_t>* permissions) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        // Only a missing file with a name can be made new. Other errors, such as a folder that may
        // not be searched, refuse the path, as does a missing path that ends in a slash.
        if (errno != ENOENT || place.name.empty()) return std::strerror(errno);
        const std::string_view own = own_file_at(place, nullptr, program_files);
        return own.empty() ? "" : "that is the program's own file " + std::string(own);
    }
    if (S_ISLNK(status.st_mode)) return "a symbolic link, which a recording never follows";
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    if (const std::string_view own = own_file_at(place, &status, program_files); !own.empty())
        return "that is the program's own file " + std::string(own);
    // Opened only to learn whether it takes writes; without O_TRUNC its contents stay. Should the
    // name have changed since lstat, O_NOFOLLOW fails on a link and O_NONBLOCK keeps a pipe
    // without a reader from blocking the open.
    const int descriptor = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return std::strerror(errno);
    close(descriptor);
    *permissions = status.st_mode & 0777;
    return "";
}

// A new file in place's folder, made exclusively; -1 with errno set when none can be made.
int make_new_file(const Place& place, std::string* made) {
    std::random_device seed;
    std::mt19937 random(seed());
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // sizeof counts the closing zero too: of 63 bytes the last letter is at index 61, which is
    // sizeof less 2.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof letters - 2);
    // "rec/take.key" starts as "rec/.take.key." and gets six random characters. With the name cut
    // to 200 bytes, the new name has at most 208.
    const std::string start = (place.folder == "."   ? ""
                               : place.folder == "/" ? "/"
                                                     : place.folder + "/") +
                              "." + place.name.substr(0, longest_kept_name) + ".";
    for (int attempt = 0; attempt < attempts_at_a_new_name; ++attempt) {
        *made = start;
        for (int i = 0; i < 6; ++i) *made += letters[letter(random)];
        const int descriptor =
            open(made->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; any other failure goes back at once with
        // the errno of open.
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

}  // namespace

std::unique_ptr<RecordingFile> RecordingFile::create(const std::string& path,
                                                     std::span<const std::string_view> program_files,
                                                     std::string* error) {
    const Place place = place_of(path);
    std::optional<mode_t> permissions;
    *error = refusal(path, place, program_files, &permissions);
    if (!error->empty()) return nullptr;
    std::string new_path;
    const int descriptor = make_new_file(place, &new_path);
    if (descriptor < 0) {
        *error = "cannot make a new file in " + place.folder + ": " + std::strerror(errno);
        return nullptr;
    }
    // The mode passed to open is narrowed by the umask, which fchmod is not subject to. For a path
    // that did not exist there are no permissions to carry over.
    if (permissions) fchmod(descriptor, *permissions);
    return std::unique_ptr<RecordingFile>(new RecordingFile(path, new_path, descriptor));
}

RecordingFile::RecordingFile(std::string path, std::string new_path, int descriptor)
    : path_(std::move(path)), new_path_(std::move(new_path)), descriptor_(descriptor) {}

RecordingFile::~RecordingFile() {
    close(descriptor_);
    // After the rename the new name is gone and the file belongs at path_, so only a file never
    // put in place is removed.
    if (!in_place_) unlink(new_path_.c_str());
}

bool RecordingFile::write_line(std::string_view line) {
    const std::string whole = std::string(line) + "\n";
    std::size_t done = 0;
    while (done < whole.size()) {
        const ssize_t wrote = write(descriptor_, whole.data() + done, whole.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write that returns 0 sets no errno, so the caller is given a reason here. It is
            // kept aside because the calls below may change errno.
            const int reason = wrote < 0 ? errno : ENOSPC;
            // Cutting the file does not move the write position; without the seek the next line
            // would leave a gap of zero bytes before it.
            if (ftruncate(descriptor_, whole_lines_end_) == 0) lseek(descriptor_, whole_lines_end_, SEEK_SET);
            errno = reason;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // Counted only once the whole line is written: "ab" and then "cde" move the end to 3 and then
    // to 7, so a failure in the third line cuts back to 7.
    whole_lines_end_ += static_cast<off_t>(whole.size());
    return true;
}

bool RecordingFile::put_in_place() {
    // A second rename would fail, as the new name no longer exists.
    if (in_place_) return true;
    if (rename(new_path_.c_str(), path_.c_str()) != 0) return false;
    in_place_ = true;
    return true;
}

}  // namespace recording
