#pragma once

#include "common/LineFile.h"
#include "common/WorkDir.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace talvir {

// Whole-file reading and writing of the program's text files. Names are given as the
// program spells them ("Base\Words.Dat"); errors carry that spelling. Every write goes
// through a Transaction (common/Transaction.h): under the file's lock, to a temporary file
// that is synced and renamed over the file.

// Reads the file whole; throws "Cannot open file <name>" when it is missing or unreadable.
Lines readLines(const WorkDir& dir, std::string_view name);

// Reads raw bytes; nullopt when the file cannot be read.
std::optional<std::string> readBytes(const std::filesystem::path& path);
// The same, with the system's error number (ENOENT for a missing file) on failure. A file
// that changes while it is read is read again, so the bytes are one state of the file. Only
// a regular file is read (EISDIR for a folder, EINVAL for anything else), and never waited
// for: a FIFO in a file's place is refused at once.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, int& error);
// The same through these storage calls.
std::optional<std::string> readWholeFile(StorageCalls& calls, const std::filesystem::path& path,
                                         int& error);

// Why a read failed, from the error readWholeFile gave: the system's reason, or "It is not a
// regular file." for a FIFO, a device or a socket in a file's place.
std::string readFailure(int error);

// Replaces the file with these lines, whatever it held.
void writeLines(const WorkDir& dir, std::string_view name, const Lines& lines);

// Read-modify-write under the file's inter-process lock. The edit sees the lines as
// read and changes them in place; the file is written back only when the edit returns
// true. A file that could not be read, or whose bytes a rewrite would lose (a NUL byte,
// another encoding), is never written.
void updateLines(const WorkDir& dir, std::string_view name,
                 const std::function<bool(Lines&)>& edit);

// Like updateLines, but a missing file counts as empty and is created.
void updateLinesCreating(const WorkDir& dir, std::string_view name,
                         const std::function<bool(Lines&)>& edit);

// Finishes the transactions that writers which died left in this folder and removes their
// temporary files; programs call it at start for the working directory and Base.
void recoverFolder(const WorkDir& dir, const std::filesystem::path& folder);

} // namespace talvir
