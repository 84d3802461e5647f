#pragma once

// What the fuzz targets that work on real files share: a scratch folder of their own (in
// memory where /dev/shm is), writing and reading a file whole, and storage calls that skip
// syncing, which is the disk's business, not the target's.
#include "common/StorageCalls.h"
#include "common/TextFiles.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace talvir::fuzz {

class UnsyncedCalls final : public StorageCalls {
public:
    bool syncFile(int, const std::filesystem::path&) override { return true; }
    bool syncDirectory(const std::filesystem::path&) override { return true; }
};

// A folder named for the target and this process, emptied once; the target lays out its
// files in it at every input.
inline std::filesystem::path scratchFolder(std::string_view target)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir =
        base / ("talvir-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

inline void put(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// The file's bytes, or `missing` when it cannot be read.
inline std::string get(const std::filesystem::path& path, std::string_view missing = "<missing>")
{
    return readBytes(path).value_or(std::string(missing));
}

} // namespace talvir::fuzz
