// Opening the programs' own files (the settings file, the font files) by
// their bare names. Only a regular file is ever read: a pipe, a device or a
// folder in its place would block the open, give input without end, or none.
// No call here can block, and none looks at a name before it opens it, so a
// file that comes and goes between two looks cannot mislead it.
//
// A bare name is looked for in the current folder. Where nothing of that name
// is there (not even a symbolic link), it is looked for in the data folder,
// when one is set; a file is only ever made in the current folder.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace screen {

// The folder the files missing from the current folder are looked for in;
// "" for none (the start).
void set_data_folder(std::string folder);
const std::string& data_folder();

// The installed data folder, PREFIX/share/lorpavin for an executable
// PREFIX/bin/PROGRAM, when that is a folder; found from the running
// executable's own path, so wherever it was installed.
std::optional<std::string> installed_data_folder();
std::optional<std::string> installed_data_folder(const std::string& executable);

// Whether nothing at all of that name is in the current folder.
bool nothing_named(const std::string& name);

// The regular file of that name (through a symbolic link too), open for
// reading; nullptr when there is none. *absent then tells whether nothing of
// that name exists, as against something that cannot be read or is no
// regular file.
std::FILE* open_regular_file(const std::string& name, bool* absent);

// The same as an open file descriptor (-1 for none), for reading by position
// without a stream.
int open_regular_descriptor(const std::string& name, bool* absent);
// As open_regular_descriptor; when nothing of that name exists, an empty
// regular file is made under that very name and opened. It is only ever made
// as a new plain file: a symbolic link that points nowhere is never followed
// to make its target. -1 when the file can be neither opened nor made.
int open_or_create_regular_descriptor(const std::string& name);

}  // namespace screen
