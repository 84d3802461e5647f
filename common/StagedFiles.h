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

} // namespace talvir::staged
