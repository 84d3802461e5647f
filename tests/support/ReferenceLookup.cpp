#include "support/ReferenceLookup.h"

#include "talvir/dialogue/ForwardMatch.h"
#include "talvir/dialogue/KbLine.h"
#include "talvir/dialogue/KbLookup.h"

namespace talvir::test {

std::optional<size_t> branchScan(const Lines& kb, std::string_view upperPhrase,
                                 std::int32_t answeredLine, std::int32_t branchDepth)
{
    if (answeredLine < 0 || branchDepth <= 0)
        return std::nullopt;
    for (size_t i = static_cast<size_t>(answeredLine) + 1; i < kb.size(); ++i) {
        const KbLine line = parseKbLine(kb[i]);
        if (line.depth == 0)
            break; // the block ends at the first line without "_"
        if (line.depth != branchDepth || !line.matchable())
            continue;
        if (forwardMatchUpper(upperPhrase, line.key, 1) != 0)
            return i;
    }
    return std::nullopt;
}

// Branch lines take part in the key and word passes too, but their keys begin with "_",
// which a phrase never holds, so they are passed over at once.
std::optional<size_t> keyPass(const Lines& kb, std::string_view upperPhrase)
{
    for (size_t i = 0; i < kb.size(); ++i) {
        const KbLine line = parseKbLine(kb[i]);
        if (line.depth == 0 && line.matchable() && forwardMatchUpper(upperPhrase, line.key, 1) != 0)
            return i;
    }
    return std::nullopt;
}

std::optional<size_t> wordPass(const Lines& kb, std::string_view upperPhrase)
{
    for (size_t i = 0; i < kb.size(); ++i) {
        const KbLine line = parseKbLine(kb[i]);
        if (line.depth == 0 && line.matchable() && wordsMatch(line.key, upperPhrase))
            return i;
    }
    return std::nullopt;
}

} // namespace talvir::test
