#pragma once

#include "common/LineCache.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace talvir {

// How recovery is split from staging and commit: a Transaction's constructor takes its locks
// and completes what dead writers left (Recovery.cpp: the journals of the folder, the stale
// temporaries); a plain read settles its folder first; a program start recovers whole folders.
// The journal's text is Journal's; staging and commit stay in Transaction.cpp.

// The folders a plain read last found without a journal, each with its identity at that look,
// shared by every reader of the process. Creating or renaming an entry changes a folder's
// modification and change times, so while the identity holds no journal has come, and a read
// of an unchanged folder costs one stat. A look made within the clock tick of the folder's last
// change is not trusted, as LineCache trusts no such read of a file.
class QuietFolders {
public:
    static QuietFolders& shared();

    // Whether the folder was seen without a journal with this very identity.
    bool quiet(const std::filesystem::path& folder, const LineCache::Identity& id) const;
    // The folder was looked at: remembered as quiet when the look is trusted, else forgotten.
    void seen(const std::filesystem::path& folder, const LineCache::Identity& id, bool trusted);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, LineCache::Identity> m_seen;
};

} // namespace talvir
