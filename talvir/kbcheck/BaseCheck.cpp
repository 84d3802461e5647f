/*
 * Checks the files of a working directory and collects findings into one vector; the files
 * themselves are only read. checkWorkingDirectory reads each base file, runs Checker::text for the
 * encoding and line-end checks, and hands the resulting lines to the check for that file:
 * checkKnowledgeBase for Words.Dat, checkConfig for Config.ini. After the loop it runs
 * checkKeyFragments on Words.Dat together with dictionary.dat. It then checks Learned.log record
 * by record and calls checkLeftBehind on the root and Base folders. Every check appends through
 * the shared Checker, so findings come out in the order the checks ran.
 */
#include "talvir/kbcheck/BaseCheck.h"

#include "common/Cp1251.h"
#include "common/Journal.h"
#include "common/TextCheck.h"
#include "common/TextFiles.h"
#include "settings/Layout.h"
#include "settings/Values.h"
#include "talvir/dialogue/ForwardMatch.h"
#include "talvir/dialogue/KbLine.h"
#include "talvir/dialogue/LearnedLog.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace talvir {
namespace {

// One line as two views into a file's bytes; both dangle once those bytes are gone, which is why
// the caller keeps the bytes of the files whose lines it uses later.
struct RawLine {
    std::string_view text;
    std::string_view end; // "\r\n", "\n", "\r" or "" for a last line without end
};

// Cuts at CR, LF or CR LF: "a\r\nb\n" gives {"a","\r\n"} and {"b","\n"}. A final end adds no empty
// line after it, and empty input gives no lines at all.
std::vector<RawLine> splitKeepingEnds(std::string_view bytes)
{
    std::vector<RawLine> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t stop = bytes.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            lines.push_back({bytes.substr(start), {}});
            break;
        }
        // Only CR directly followed by LF is one end: "a\n\rb" splits into "a" ended by LF, an
        // empty line ended by CR, and "b" with no end.
        const size_t endLength = bytes.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({bytes.substr(start, stop - start), bytes.substr(stop, endLength)});
        start = stop + endLength;
    }
    return lines;
}

// True when the bytes hold at least one multi-byte UTF-8 sequence and no invalid one: a
// file saved as UTF-8, whose Russian letters the program would read as pairs of symbols.
bool looksLikeUtf8(std::string_view bytes)
{
    bool multiByte = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the sequence length: 0xC3 gives 2 and 0xE2 gives 3. A continuation
        // byte (0x80 to 0xBF), or 0xF8 and above, as a lead gives 0 and the bytes are judged not
        // UTF-8.
        size_t length = b < 0x80             ? 1
                        : (b & 0xE0) == 0xC0 ? 2
                        : (b & 0xF0) == 0xE0 ? 3
                        : (b & 0xF8) == 0xF0 ? 4
                                             : 0;
        // A sequence cut off by the end of the bytes also counts as not UTF-8.
        if (length == 0 || i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        multiByte = multiByte || length > 1;
        i += length;
    }
    // Text of plain ASCII gives false, since it reads the same in both encodings.
    return multiByte;
}

std::string quoted(std::string_view cp1251Text)
{
    return "\xab" + std::string(cp1251Text) + "\xbb"; // « »
}

// Appends findings to a vector owned by the caller, which must outlive the Checker; each finding
// gets its own copy of the file name.
class Checker {
public:
    explicit Checker(std::vector<CheckFinding>& out) : m_out(out) {}

    void add(std::string_view file, size_t line, std::string problem)
    {
        m_out.push_back({std::string(file), line, std::move(problem)});
    }

    // The text checks every file gets. Returns the lines, or nothing when the file cannot
    // be taken line by line (not Windows-1251 at all).
    std::optional<std::vector<RawLine>> text(std::string_view file, std::string_view bytes)
    {
        if (looksLikeUtf8(bytes)) {
            add(file, 0,
                "the file is UTF-8, not Windows-1251: convert it with "
                "iconv -f UTF-8 -t CP1251");
            return std::nullopt;
        }
        // This is reached only when the file as a whole is not valid UTF-8, so a signature here
        // stands before text that is not UTF-8.
        const bool signature = bytes.starts_with("\xEF\xBB\xBF");
        if (signature)
            add(file, 1,
                "a UTF-8 signature (the bytes EF BB BF) begins the file: the program reads "
                "it as three letters, and learning does not write to the file until it is "
                "removed");
        auto lines = splitKeepingEnds(bytes);
        size_t otherEnds = 0, firstOther = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto& l = lines[i];
            const auto damage = findDamage(l.text);
            if (damage && damage->kind == TextDamage::Kind::Utf8 && !(signature && i == 0))
                add(file, i + 1,
                    "a line in UTF-8, not Windows-1251: the program would read its Russian "
                    "letters as pairs of symbols, and learning does not write to the file");
            if (l.text.find('\0') != std::string_view::npos)
                add(file, i + 1, "a NUL byte: the program would read the file only up to it");
            if (l.text.find('\x98') != std::string_view::npos)
                add(file, i + 1, "byte 0x98, which is no character in Windows-1251");
            // Counts every line whose end is not CR LF, including a last line with no end, and
            // remembers the first of them.
            if (l.end != "\r\n") {
                if (otherEnds++ == 0)
                    firstOther = i + 1;
            }
        }
        // When the only such line is the last and it simply has no end, a specific finding
        // results: ends CR LF, CR LF, "" give otherEnds 1 and firstOther 3, which equals the size.
        // With no lines, otherEnds is 0, so back() is never evaluated.
        if (otherEnds == 1 && lines.back().end.empty() && firstOther == lines.size())
            add(file, firstOther, "the last line has no line end (CR LF)");
        else if (otherEnds > 0)
            add(file, firstOther,
                "line ends other than CR LF on " + std::to_string(otherEnds) +
                    " line(s), the first here");
        // The lines come back even when problems were found; only a UTF-8 file stops the file's
        // further checks.
        return lines;
    }

private:
    std::vector<CheckFinding>& m_out;
};

// A key holds lower case when upper-casing any byte changes it.
bool holdsLowerCase(std::string_view key)
{
    return std::any_of(key.begin(), key.end(), [](char c) { return cp1251::toUpper(c) != c; });
}

// The answer part of a line: after the first "^".
std::string_view answersOf(std::string_view line)
{
    // A line without "^" gives empty answers.
    const size_t caret = line.find('^');
    return caret == std::string_view::npos ? std::string_view() : line.substr(caret + 1);
}

// Three passes. The first checks each line's form, the second finds each branch line's parent, and
// the third finds keys hidden by earlier siblings' keys.
void checkKnowledgeBase(Checker& check, std::string_view file, const std::vector<RawLine>& raw)
{
    struct Seen {
        size_t line; // from 1
        int depth;
        std::string_view key;
        bool matchable;
    };
    std::vector<Seen> lines;
    lines.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const std::string_view text = raw[i].text;
        const size_t n = i + 1;
        const KbLine l = parseKbLine(text);
        // Every line is recorded before any continue, empty and non-entry lines too, so indexes in
        // lines match indexes in raw.
        lines.push_back({n, l.depth, l.key, l.matchable()});
        if (text.empty()) {
            check.add(file, n, "an empty line");
            continue;
        }
        if (!l.isEntry) {
            check.add(file, n, "no \"^\": the line is no key and never answers");
            continue;
        }
        if (l.key.empty())
            check.add(file, n, "an empty key: the line never answers");
        if (l.key.find_first_of(";|@") != std::string_view::npos)
            check.add(file, n, "the key " + quoted(l.key) + " holds \";\", \"|\" or \"@\"");
        if (holdsLowerCase(l.key))
            check.add(file, n,
                      "the key " + quoted(l.key) +
                          " holds lower-case letters and never matches a phrase");
        // A trailing "@" after the answers is dropped before they are split, so "K^a;@" has one
        // finished entry "a".
        std::string_view answers = answersOf(text);
        if (!answers.empty() && answers.back() == '@')
            answers.remove_suffix(1);
        // Text after the last ";" is an unfinished entry: "K^a;b" reports "b".
        const size_t lastEnd = answers.rfind(';');
        const std::string_view unfinished =
            lastEnd == std::string_view::npos ? answers : answers.substr(lastEnd + 1);
        if (!unfinished.empty())
            check.add(file, n, "the entry " + quoted(unfinished) + " is not ended by \";\"");
        // Each piece between ";" may hold at most one "|" and no "@". When the answers end with
        // ";", the loop stops without checking an empty piece.
        size_t entryStart = 0;
        while (entryStart < answers.size()) {
            const size_t stop = answers.find(';', entryStart);
            const std::string_view entry =
                answers.substr(entryStart, stop == std::string_view::npos ? std::string_view::npos
                                                                          : stop - entryStart);
            if (std::count(entry.begin(), entry.end(), '|') > 1 ||
                entry.find('@') != std::string_view::npos)
                check.add(file, n,
                          "the entry " + quoted(entry) + " holds a second \"|\" or an \"@\"");
            if (stop == std::string_view::npos)
                break;
            entryStart = stop + 1;
        }
    }

    // Branch blocks: a line at depth d + 1 follows the nearest line above it at depth d,
    // and is only tried after a reply from that line.
    std::vector<long> parents(lines.size(), -1);
    // The parent is the nearest line above with any smaller depth, not only depth - 1. Depths 0
    // then 2 give parent depth 0, and 0 + 1 != 2 reports a jump.
    for (size_t i = 0; i < lines.size(); ++i) {
        const Seen& l = lines[i];
        if (l.depth == 0)
            continue;
        for (size_t k = i; k-- > 0;)
            if (lines[k].depth < l.depth) {
                parents[i] = static_cast<long>(k);
                break;
            }
        // parents[i] stays -1 here, so in the sibling pass this line groups with the lines of its
        // depth.
        if (parents[i] < 0) {
            check.add(file, l.line, "a branch line with no key above it: never reached");
            continue;
        }
        const Seen& parent = lines[static_cast<size_t>(parents[i])];
        if (parent.depth + 1 != l.depth)
            check.add(file, l.line,
                      "the branch jumps from depth " + std::to_string(parent.depth) + " to " +
                          std::to_string(l.depth) + ": never reached");
        else if (!parent.matchable)
            check.add(file, l.line, "a branch under a line without answers: never reached");
    }

    // A line whose whole key holds an earlier sibling's key never answers: the lookup
    // takes the first fitting line, and every phrase that holds this key holds that one.
    // The earlier keys a line's key can hold are pieces of it, so each line looks its pieces
    // up among its earlier siblings' keys instead of trying every earlier sibling.
    struct Siblings {
        // firstByKey maps each key of the group to its first line's index; longest bounds the
        // lengths of pieces worth looking up.
        std::unordered_map<std::string_view, size_t> firstByKey;
        size_t longest = 0;
    };
    std::unordered_map<long, Siblings> siblingsOf;
    for (size_t j = 0; j < lines.size(); ++j) {
        // Lines without answers are neither hidden nor able to hide others.
        if (!lines[j].matchable)
            continue;
        // Siblings share their depth and the line above them; lines without one, by depth.
        Siblings& siblings =
            siblingsOf[parents[j] >= 0 ? parents[j] : -1 - static_cast<long>(lines[j].depth)];
        const std::string_view key = lines[j].key;
        const std::string upper = cp1251::upper(key);
        std::optional<size_t> hiddenBy;
        // Every piece of the key up to the longest sibling key is looked up, and forwardMatchUpper
        // on the upper-cased key confirms a hit. Hits at or after the current hiddenBy are
        // skipped, so the earliest hiding line is the one reported.
        for (size_t from = 0; from < key.size(); ++from)
            for (size_t length = 1; length <= siblings.longest && from + length <= key.size();
                 ++length) {
                const auto it = siblings.firstByKey.find(key.substr(from, length));
                if (it == siblings.firstByKey.end() || (hiddenBy && it->second >= *hiddenBy))
                    continue;
                if (forwardMatchUpper(upper, it->first, 1) != 0)
                    hiddenBy = it->second;
            }
        if (hiddenBy) {
            const Seen& earlier = lines[*hiddenBy];
            check.add(file, lines[j].line,
                      "the key " + quoted(key) + " never answers: the earlier key " +
                          quoted(earlier.key) + " on line " + std::to_string(earlier.line) +
                          " matches every phrase that holds it");
        }
        // try_emplace keeps the first line of a duplicate key. A later duplicate finds it as the
        // piece from 0 at its full length, so it is reported as hidden by that first line.
        siblings.firstByKey.try_emplace(key, j);
        // The group is updated only after the lookup, so a line never finds its own key.
        siblings.longest = std::max(siblings.longest, key.size());
    }
}

// A key word fires wherever its letters stand in a phrase, inside other words too: the key
// word "ЕШЬ" answers every verb ending in "-ешь". A word is flagged when it has three
// letters or more, is none of the dictionary's most frequent words (the pronouns and
// particles that keys hold on purpose stand at its top), and at least kInsideWords of the
// dictionary's words hold it other than at their start, kInsideRatio times as many as begin
// with it. A stem such as "ПЛАВА" begins the words it is meant for and is not flagged.
constexpr size_t kFrequentWords = 300;
constexpr size_t kInsideWords = 20;
constexpr size_t kInsideRatio = 3;
// At most this many example words are shown in one warning.
constexpr size_t kExamples = 5;

// One per distinct key word of three letters or more; line and key come from the first line
// holding it.
struct KeyWordUse {
    size_t line = 0; // first line whose key holds the word
    std::string_view key;
    size_t starts = 0; // dictionary words that begin with it
    size_t inside = 0; // dictionary words that hold it further on
    std::vector<std::string_view> examples;
};

// Key words are cut at single spaces, so double spaces give empty words, which the length filter
// drops. order keeps first appearance, so warnings come in line order.
void checkKeyFragments(Checker& check, std::string_view file, const std::vector<RawLine>& kb,
                       const std::vector<RawLine>& dictionary)
{
    std::unordered_map<std::string_view, KeyWordUse> uses;
    std::vector<std::string_view> order;
    size_t longest = 0;
    for (size_t i = 0; i < kb.size(); ++i) {
        const KbLine l = parseKbLine(kb[i].text);
        if (!l.isEntry || l.key.empty())
            continue;
        std::string_view key = l.key;
        size_t start = 0;
        while (start < key.size()) {
            size_t stop = key.find(' ', start);
            if (stop == std::string_view::npos)
                stop = key.size();
            const std::string_view word = key.substr(start, stop - start);
            // Key words are kept as written, while dictionary words are upper-cased below, so only
            // a key word written in upper case can gain counts.
            if (word.size() >= 3) {
                auto [it, added] = uses.try_emplace(word);
                if (added) {
                    it->second.line = i + 1;
                    it->second.key = key;
                    order.push_back(word);
                    longest = std::max(longest, word.size());
                }
            }
            start = stop + 1;
        }
    }
    // Without key words the dictionary is not scanned.
    if (uses.empty())
        return;
    std::unordered_set<std::string> frequent;
    for (size_t i = 0; i < dictionary.size(); ++i) {
        const std::string upper = cp1251::upper(dictionary[i].text);
        // The first kFrequentWords dictionary lines are taken as the frequent ones, so the file's
        // order stands for frequency.
        if (i < kFrequentWords)
            frequent.insert(upper);
        // Pieces from 3 letters up to the longest key word are tried from position 0 onward, so a
        // word standing at the start is counted as a start even if it recurs inside.
        std::vector<std::string_view> counted; // each word counts once per dictionary word
        for (size_t from = 0; from < upper.size(); ++from)
            for (size_t length = 3; length <= longest && from + length <= upper.size(); ++length) {
                const auto it = uses.find(std::string_view(upper).substr(from, length));
                if (it == uses.end())
                    continue;
                if (std::find(counted.begin(), counted.end(), it->first) != counted.end())
                    continue;
                counted.push_back(it->first);
                if (from == 0) {
                    ++it->second.starts;
                } else {
                    ++it->second.inside;
                    if (it->second.examples.size() < kExamples)
                        it->second.examples.push_back(dictionary[i].text);
                }
            }
    }
    for (const std::string_view word : order) {
        const KeyWordUse& u = uses.at(word);
        // A word needs at least kInsideWords inside hits and at least kInsideRatio times its
        // starts: 25 inside and 10 starts gives 25 < 30 and is skipped, while 25 inside and 8
        // starts gives 25 >= 24 and is warned.
        if (frequent.count(std::string(word)) || u.inside < kInsideWords ||
            u.inside < kInsideRatio * u.starts)
            continue;
        std::string examples;
        for (const auto example : u.examples)
            examples += (examples.empty() ? "" : ", ") + std::string(example);
        check.add(file, u.line,
                  "warning: the key word " + quoted(word) + " of the key " + quoted(u.key) +
                      " stands inside " + std::to_string(u.inside) +
                      " words of the dictionary other than at their start (" + examples +
                      ", ...) and begins " + std::to_string(u.starts) +
                      ": it answers phrases with those words; write a stem that begins "
                      "the words it means, or more words");
    }
}

// Row i of the file must hold the key of layout row i + 1. Rows past row::Count are ignored; with
// fewer rows, only those present are checked, after one whole-file finding.
void checkConfig(Checker& check, std::string_view file, const std::vector<RawLine>& raw)
{
    using settings::ValueForm;
    if (raw.size() < static_cast<size_t>(settings::row::Count))
        check.add(file, 0,
                  "the file holds " + std::to_string(raw.size()) + " rows; the program reads " +
                      std::to_string(settings::row::Count));
    const size_t rows = std::min(raw.size(), static_cast<size_t>(settings::row::Count));
    for (size_t i = 0; i < rows; ++i) {
        const int n = static_cast<int>(i) + 1;
        const auto layout = settings::rowLayout(n);
        if (layout.form == ValueForm::Spacer)
            continue;
        const std::string_view text = raw[i].text;
        const size_t eq = text.find('=');
        const std::string_view key = eq == std::string_view::npos ? text : text.substr(0, eq);
        // Keys compare without regard to case. A row without "=" is compared whole and has an
        // empty value.
        if (cp1251::upper(key) != cp1251::upper(layout.key)) {
            check.add(file, i + 1,
                      "row " + std::to_string(n) + " should hold the key \"" +
                          std::string(layout.key) + "\"");
            // A row with the wrong key gets no value check.
            continue;
        }
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : text.substr(eq + 1);
        auto outOfRange = [&](std::string what) {
            check.add(file, i + 1, "\"" + std::string(layout.key) + "\": " + what);
        };
        switch (layout.form) {
        case ValueForm::Switch:
            if (settings::readSwitch(value) == settings::Switch::Other)
                outOfRange("neither Yes nor No");
            break;
        case ValueForm::Colour:
        case ValueForm::Size: {
            std::optional<std::int32_t> number;
            // Any exception from toInt is taken as "no whole number".
            try {
                number = settings::toInt(value);
            } catch (...) {
            }
            if (!number)
                outOfRange(quoted(value) + " is no whole number");
            else if (layout.form == ValueForm::Colour && (*number < 0 || *number > 0xFFFFFF))
                outOfRange(std::to_string(*number) + " is no colour (0 to 16777215)");
            else if (layout.form == ValueForm::Size && (*number < 1 || *number > 200))
                outOfRange(std::to_string(*number) + " is no font size (1 to 200)");
            break;
        }
        case ValueForm::Style:
            // "[fsUnderLine]" is accepted besides what recogniseStyle recognises.
            if (!settings::recogniseStyle(value) && value != "[fsUnderLine]")
                outOfRange(quoted(value) + " is none of the five style texts");
            break;
        case ValueForm::FontFace:
        case ValueForm::Path:
        case ValueForm::Spacer:
            break;
        }
    }
}

// What a copy of the program that stopped in the middle of a write left in a folder: journals
// of turns cut short (the next start completes them), journals that no copy completes, and
// temporary files (the next start removes them). Nothing is completed or removed here.
void checkLeftBehind(Checker& check, const std::filesystem::path& folder, const std::string& shown)
{
    // Journals are named by Journal::kPrefix; temporaries are names starting with "." that hold
    // ".talvir-tmp-".
    std::set<std::string> journals, temporaries, journalsTemps;
    std::error_code ec;
    // An error opening or stepping through the folder ends the scan quietly, with no finding for
    // that folder.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(Journal::kPrefix))
            journals.insert(name);
        else if (name.starts_with(".") && name.find(".talvir-tmp-") != std::string::npos)
            temporaries.insert(name);
    }
    for (const auto& name : journals) {
        int error = 0;
        const auto journal = Journal::read(StorageCalls::system(), folder / name, error);
        std::string why;
        if (!journal) {
            check.add(shown + name, 0,
                      "a journal that cannot be read (cut short, or not written by Talvir): no "
                      "copy of Talvir completes it; check the files of its folder, then remove it");
            continue;
        }
        // Temporary files that a readable journal names are left out of the temporaries report;
        // all journals are read first, so the set is complete when temporaries are checked.
        for (const auto& temp : journal->tempNames())
            journalsTemps.insert(temp);
        // resolve's result chooses between the two findings; when it is false, why holds the
        // reason shown.
        if (journal->resolve(folder, why))
            check.add(shown + name, 0,
                      "the journal of a turn that was cut short: the next start of Talvir "
                      "completes the turn");
        else
            check.add(shown + name, 0,
                      "a journal that Talvir does not complete: " + why +
                          "; check the files it names, then remove it");
    }
    for (const auto& name : temporaries) {
        if (!journalsTemps.count(name))
            check.add(shown + name, 0,
                      "a temporary file left by a copy of Talvir that stopped while writing: "
                      "the next start of Talvir removes it");
    }
}

} // namespace

std::vector<CheckFinding> checkWorkingDirectory(const WorkDir& dir)
{
    // Files are checked in this order, which is the order their findings come in.
    static constexpr std::array<std::string_view, 14> kBaseFiles = {
        "Words.Dat",      "W1.Dat",     "W2.Dat",         "Povtor.Dat", "X.Dat",
        "BigString.Dat",  "CPUpvt.dat", "AI.dat",         "Begin.dat",  "Pause.Dat",
        "Collection.Dat", "Log.dat",    "dictionary.dat", "Config.ini"};
    std::vector<CheckFinding> findings;
    Checker check(findings);
    std::optional<std::string> kbBytes, dictionaryBytes;
    std::optional<std::vector<RawLine>> kbLines, dictionaryLines;
    for (const std::string_view name : kBaseFiles) {
        const bool config = name == "Config.ini";
        // Base files are opened with a backslash path but reported with a forward slash.
        const std::string spelled = config ? std::string(name) : "Base\\" + std::string(name);
        const std::string shown = config ? std::string(name) : "Base/" + std::string(name);
        const auto bytes = readBytes(dir.resolve(spelled));
        if (!bytes) {
            check.add(shown, 0, "missing or unreadable");
            continue;
        }
        // keep refers to dictionaryBytes for every file except Words.Dat but is assigned only for
        // the two kept files. Their lines must outlive this iteration, so text runs on the kept
        // bytes rather than on the loop's local bytes.
        auto& keep = name == "Words.Dat" ? kbBytes : dictionaryBytes;
        const bool kept = name == "Words.Dat" || name == "dictionary.dat";
        if (kept)
            keep = std::move(*bytes);
        const auto lines = check.text(shown, kept ? *keep : *bytes);
        if (!lines)
            continue;
        if (name == "Words.Dat") {
            checkKnowledgeBase(check, shown, *lines);
            // These views point into kbBytes, which stays alive until the function returns.
            kbLines = lines;
        } else if (name == "dictionary.dat") {
            dictionaryLines = lines;
        } else if (config) {
            checkConfig(check, shown, *lines);
        }
    }
    // A missing, unreadable or UTF-8 Words.Dat or dictionary.dat means no key-word warnings at
    // all.
    if (kbLines && dictionaryLines)
        checkKeyFragments(check, "Base/Words.Dat", *kbLines, *dictionaryLines);
    // The learning journal is optional: when it is there, its lines must be records.
    const std::string journal = "Base/Learned.log";
    // Unlike the base files, a missing Learned.log gives no finding.
    if (const auto bytes = readBytes(dir.resolve(LearnedLog::kName))) {
        if (const auto lines = check.text(journal, *bytes)) {
            for (size_t i = 0; i < lines->size(); ++i) {
                LearnedRecord record;
                if (!LearnedRecord::fromLine((*lines)[i].text, record))
                    check.add(journal, i + 1,
                              "no record of the learning journal: the list of what was "
                              "learned passes it over");
            }
        }
    }
    // The root's names are shown bare and those in Base with "Base/", matching the base files'
    // spelling.
    checkLeftBehind(check, dir.root(), "");
    checkLeftBehind(check, dir.resolve("Base"), "Base/");
    return findings;
}

std::string describe(const CheckFinding& f)
{
    std::string where = f.file;
    if (f.line > 0)
        where += ":" + std::to_string(f.line);
    return where + ": " + cp1251::toUtf8(f.problem);
}

} // namespace talvir
