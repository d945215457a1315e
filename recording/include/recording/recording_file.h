// The file a recording is written to. It is made new beside the file it is
// to replace (.NAME.XXXXXX in the same folder, made exclusively, so that no
// name that exists, a symbolic link included, is ever opened), and takes that
// file's place by rename, all at once, only when asked: until then the file
// of that name is left as it was. One that never takes its place is removed.
// It has the permissions of the file it replaces.
//
// Refused before anything is made: a name that is a symbolic link (it is never
// followed), a folder, a pipe or a device, a file that does not take writes,
// and any of the program's own files (the settings file, a font file, in the
// current folder or read from the data folder), which are told by what they are (device and inode: a second
// name or another path to one is one), or, for one that does not exist yet, by its place.
#pragma once

#include <sys/types.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace recording {

class RecordingFile {
public:
    // The new file for a recording that is to replace path; nullptr, with
    // *error saying why, when path cannot take one. program_files are the
    // program's own files, by their bare names (see program_files.h).
    static std::unique_ptr<RecordingFile> create(const std::string& path,
                                                 std::span<const std::string_view> program_files,
                                                 std::string* error);
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // Appends line and a line end. False, with errno set, when they could not
    // be written whole: the file is then cut back to the lines before, so that
    // it always ends on a whole line.
    bool write_line(std::string_view line);
    // The new file in path's place (once); false, with errno set, when it
    // cannot be put there.
    bool put_in_place();

    const std::string& path() const { return path_; }
    // Where the file is until it is put in place.
    const std::string& new_path() const { return new_path_; }
    bool in_place() const { return in_place_; }

private:
    RecordingFile(std::string path, std::string new_path, int descriptor);

    std::string path_;
    std::string new_path_;
    int descriptor_;
    off_t whole_lines_end_ = 0;
    bool in_place_ = false;
};

}  // namespace recording
