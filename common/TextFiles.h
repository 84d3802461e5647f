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
// program spells them ("Base\Words.Dat"); errors carry that spelling.

// Reads the file whole; throws "Cannot open file <name>" when it is missing or unreadable.
Lines readLines(const WorkDir& dir, std::string_view name);

// Reads raw bytes; nullopt when the file cannot be read.
std::optional<std::string> readBytes(const std::filesystem::path& path);

// Replaces the file atomically: a temporary file beside it is written, flushed and
// synced, then renamed over the target, and the directory is synced. A failure leaves
// the old file as it was and throws "Cannot create file <name>".
void writeBytesAtomic(const std::filesystem::path& path, std::string_view bytes,
                      std::string_view nameForErrors);
// The same for content handed over in pieces, so a large file is never held twice: the
// producer gives every piece to the sink and returns false when the sink refused one.
using ByteSink = std::function<bool(std::string_view)>;
void writeAtomic(const std::filesystem::path& path,
                 const std::function<bool(const ByteSink&)>& produce,
                 std::string_view nameForErrors);
void writeLines(const WorkDir& dir, std::string_view name, const Lines& lines);

// Read-modify-write under the file's inter-process lock. The edit sees the lines as
// read and changes them in place; the file is written back only when the edit returns
// true. A file that could not be read is never written.
void updateLines(const WorkDir& dir, std::string_view name,
                 const std::function<bool(Lines&)>& edit);

// Like updateLines, but a missing file counts as empty and is created.
void updateLinesCreating(const WorkDir& dir, std::string_view name,
                         const std::function<bool(Lines&)>& edit);

// Removes temporary files that a writer which died mid-write left in this directory.
void removeStaleTemporaries(const std::filesystem::path& directory);

} // namespace talvir
