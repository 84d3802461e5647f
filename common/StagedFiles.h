#pragma once

#include "common/StorageCalls.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace talvir::staged {

// What staging and recovery share: the names of temporaries and journals, the temporaries
// this process is writing, and how staged lines are added to a file.

constexpr std::string_view kTempMarker = ".talvir-tmp-";

// A name no other writer picks, now or after this process id has been reused.
std::string uniqueId();

// Temporary files this process is writing: a nested transaction on the same file in this
// thread holds the same lock and must not take them for a dead writer's.
void ownTemp(const std::filesystem::path& temp);
void releaseTemp(const std::filesystem::path& temp);
bool isOwnTemp(const std::filesystem::path& temp);

// A name lower-cased as the program compares names.
std::string lowered(std::string_view text);

// The journals lying in the folder, sorted.
std::vector<std::filesystem::path> journalsIn(const std::filesystem::path& folder);

// Adds the staged bytes of `temp` to `real` at length `at`, cutting off first whatever an
// earlier attempt added there, then syncs the file and drops the temporary. When the file
// is shorter than `at` (it was changed behind the locks' back), the bytes go at its end and
// nothing of it is cut. The file is opened for appending and cut only when it is longer, so
// a file the system lets only grow (append-only) takes the lines too. Returns false, with
// errno set, when a step fails.
bool applyAppend(StorageCalls& calls, const std::filesystem::path& temp,
                 const std::filesystem::path& real, std::uint64_t at);

// Adds `bytes`, which a journal holds, to `real` at length `at`, and syncs the file; applied
// again it finds them in place and only syncs. Bytes already at `at` are left as they are,
// with whatever follows them, so a journal met again after its change was made (its removal
// never synced) takes nothing back; otherwise whatever an earlier attempt added after `at` is
// cut off first. A file that is no longer the one staged (`device` and `inode`, when not
// zero, differ) was replaced since: the change was made before that and nothing is done. As
// with applyAppend, a file shorter than `at` takes the bytes at its end, and a missing file is
// made (then `created` is set: its name needs a folder sync). Returns false, with errno set,
// when a step fails.
bool addBytes(StorageCalls& calls, const std::filesystem::path& real, std::uint64_t at,
              std::string_view bytes, std::uint64_t device, std::uint64_t inode, bool& created);

} // namespace talvir::staged
