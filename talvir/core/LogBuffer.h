#pragma once

#include "common/LineFile.h"

namespace talvir {

// The transcript of the run, one line per entry (the hidden Log control).
struct LogBuffer {
    Lines lines;

    void add(std::string line) { lines.push_back(std::move(line)); }
    void removeLast()
    {
        if (!lines.empty())
            lines.pop_back();
    }
    void clear() { lines.clear(); }
};

} // namespace talvir
