// Checks the working directory that ships with the program (data/): every file the program
// opens is there, in the byte form it reads (Windows-1251, CR LF), and the starter knowledge
// base holds no line that the reply engine would trip over or could never reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(TALVIR_SOURCE_DIR) / "data";

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// UTF-8 (as this source is written) to Windows-1251, for the Russian letters the tests use.
std::string cp(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        unsigned code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
        i += 2;
        if (code >= 0x410 && code <= 0x44F) out += static_cast<char>(code - 0x410 + 0xC0);
        else if (code == 0x401) out += '\xA8';
        else if (code == 0x451) out += '\xB8';
        else ADD_FAILURE() << "no Windows-1251 form for U+" << std::hex << code;
    }
    return out;
}

char upper(char ch) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
    if (c >= 0xE0) return static_cast<char>(c - 0x20);
    if (c == 0xB8) return '\xA8';
    return ch;
}

bool isLower(char ch) {
    auto c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') || c >= 0xE0 || c == 0xB8;
}

// The reply engine's matcher: never backs up after a broken partial match.
std::optional<size_t> forwardMatch(const std::string& phrase, const std::string& pattern, size_t from = 0) {
    size_t m = 0;
    for (size_t i = from; i < phrase.size(); ++i) {
        if (upper(phrase[i]) == pattern[m]) {
            if (++m == pattern.size()) return i;
        } else {
            m = 0;
        }
    }
    return std::nullopt;
}

// The phrase as the engine shapes it before lookup: capital first Russian letter, end mark.
std::string normalise(std::string p) {
    auto c = static_cast<unsigned char>(p[0]);
    if (c >= 0xE0 || c == 0xB8) p[0] = upper(p[0]);
    if (p.back() == ',') p.back() = '.';
    else if (p.back() != '.' && p.back() != '!' && p.back() != '?') p += '.';
    return p;
}

// Splits a file into lines, reporting every line end that is not CR LF.
std::vector<std::string> crlfLines(const std::string& bytes, const std::string& name) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << name << ": lone CR at byte " << i;
            lines.push_back(line);
            line.clear();
            ++i;
        } else if (c == '\n') {
            ADD_FAILURE() << name << ": lone LF at byte " << i;
            lines.push_back(line);
            line.clear();
        } else {
            auto u = static_cast<unsigned char>(c);
            EXPECT_FALSE(u < 0x20 || u == 0x98 || u == 0x7F) << name << ": byte 0x" << std::hex << int(u)
                                                             << " at " << std::dec << i;
            line += c;
        }
    }
    EXPECT_TRUE(line.empty()) << name << ": last line has no CR LF";
    return lines;
}

std::vector<std::string> readLines(const std::string& rel) {
    return crlfLines(readBytes(kData / rel), rel);
}

const std::vector<std::string>& censorship() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const char* e :
             {" ЛОХ", " ТРУС ", " ТРУС,", " ТРУС.", " ТРУС!", " ХАМ", "АЛКАШ", "БЕЗ МОЗГОВ", "БЕЗМОЗГЛ",
              "БЕСТОЛКОВ", "БЕСТОЛОЧЬ", "БЛУДЛИВ", "БЛУДНИЦА", "БЛЯ ", "БЛЯ,", "БЛЯ.", "БЛЯ!", "БЛЯ?",
              "БЛЯДИ", "БЛЯДЬ", "БОЛВАН", "ВОНЮЧКА", "ВЫРОДК", "ВЫРОДОК", "ГАД ", "ГАД,", "ГАД.", "ГАД!",
              "ГАДИН", "ДОДИК", "ДРОЧУН", "ЖЕРТВА АБОРТА", "ЖМУРИК", "ЕБАТЬ", "ЕБЛАН", "ЕБЛО", "ДЕБИЛ",
              "ДУРА", "ДУРЕНЬ", "ДУРИК", "ДУРОЙ", "ДУРОЧ", "ДУРЫ", "КУРТИЗАН", "МАНДА", "МАНДЮ", "МРАЗЬ",
              "МУДАК", "МУДИЛ", "МУДАЗВОН", "МУДАЕБ", "МУДАЁБ", "МУДОЗВОН", "МУРЛО", "НЕДОНОСК", "НЕДОНОСОК",
              "НЕДОУМ", "ОТСОСИ", "ПАДЛ", "ПОДЛ", "ПИЗД", "ПОДОН", "ПРИДУРОК", "ПРОСТИТНЯ", "ПРОСТИТУТ",
              "ПЬЯНЬ", "СЛАБОУМН", "СЛИЗНЯ", "СУКА", "СУКИ", "СУКУ", "СУЧАРА", "СУЧКА", "СУЧКИ", "СУЧОК",
              "ТВАРЬ", "ТЕБЯ СОТРУ", "ТРАХАТЬ", "ТРАХНУТ", "ТУПОЙ", "УБЛЮД", "УЁБИЩ", "УПЫР", "УРОД", "ХЕР ",
              "ХЕР,", "ХЕР.", "ХЕР!", "ХЕР?", "ХУИ", "ХУЙ", "ЧМО", "ЧУРБАН", "ЧУРК", "ШАЛАВА", "ШАЛАВКА",
              "ШЛЮХА", "ШЛЮШ", "Я СОТРУ"})
            out.push_back(cp(e));
        return out;
    }();
    return list;
}

// A line the program says comes back as a phrase in self-talk; it must not be censored then.
std::optional<std::string> censoredBy(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::string phrase = normalise(text);
    for (const auto& entry : censorship())
        if (forwardMatch(phrase, entry)) return entry;
    return std::nullopt;
}

bool hasAny(const std::string& s, const std::string& chars) {
    return s.find_first_of(chars) != std::string::npos;
}

struct Entry {
    std::string reply, tail;
    bool hasTail = false;
};

struct KbLine {
    size_t index = 0;
    int depth = 0;
    std::string key;
    std::vector<Entry> entries;
    bool farewell = false;
};

// Parses one line of Words.Dat, failing on anything outside the line forms.
KbLine parseLine(const std::string& line, size_t index) {
    KbLine kb;
    kb.index = index;
    while (kb.depth < int(line.size()) && line[kb.depth] == '_') ++kb.depth;
    auto caret = line.find('^');
    EXPECT_NE(caret, std::string::npos) << "line " << index << " has no ^";
    if (caret == std::string::npos) return kb;
    kb.key = line.substr(kb.depth, caret - kb.depth);
    std::string rest = line.substr(caret + 1);
    if (!rest.empty() && rest.back() == '@') {
        kb.farewell = true;
        rest.pop_back();
    }
    EXPECT_TRUE(rest.empty() || rest.back() == ';') << "line " << index << ": answers must end with ;";
    EXPECT_FALSE(hasAny(rest, "^_@")) << "line " << index << ": reserved character inside an answer";
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find(';', start);
        if (end == std::string::npos) end = rest.size();
        std::string text = rest.substr(start, end - start);
        Entry e;
        auto bar = text.find('|');
        e.reply = text.substr(0, bar);
        if (bar != std::string::npos) {
            e.hasTail = true;
            e.tail = text.substr(bar + 1);
            EXPECT_FALSE(hasAny(e.tail, "|")) << "line " << index << ": two | in one answer";
            EXPECT_FALSE(e.tail.empty()) << "line " << index << ": empty tail";
        }
        EXPECT_FALSE(e.reply.empty()) << "line " << index << ": empty answer";
        kb.entries.push_back(e);
        start = end + 1;
    }
    return kb;
}

const std::vector<KbLine>& knowledgeBase() {
    static const std::vector<KbLine> kb = [] {
        std::vector<KbLine> out;
        auto lines = readLines("Base/Words.Dat");
        for (size_t i = 0; i < lines.size(); ++i) out.push_back(parseLine(lines[i], i));
        return out;
    }();
    return kb;
}

// Key pass, then word pass, as the reply engine runs them; index of the answering line.
std::optional<size_t> lookup(const std::string& phrase) {
    for (const auto& l : knowledgeBase())
        if (!l.entries.empty() && forwardMatch(phrase, std::string(l.depth, '_') + l.key)) return l.index;
    for (const auto& l : knowledgeBase()) {
        if (l.entries.empty()) continue;
        std::string key = std::string(l.depth, '_') + l.key;
        size_t pos = 0, w = 0;
        bool ok = true;
        while (ok) {
            size_t end = key.find(' ', w + 1);
            if (end == std::string::npos) end = key.size();
            auto hit = forwardMatch(phrase, key.substr(w, end - w), pos);
            if (!hit) ok = false;
            else if (end == key.size()) return l.index;
            else {
                pos = *hit + 1;
                w = end + 1;
            }
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------

TEST(DeliveredFiles, EveryFileTheProgramOpensIsThereUnderItsExactName) {
    const std::vector<std::string> names = {
        "Base/Words.Dat",     "Base/W1.Dat",    "Base/W2.Dat",          "Base/Povtor.Dat",
        "Base/X.Dat",         "Base/BigString.Dat", "Base/CPUpvt.dat",   "Base/AI.dat",
        "Base/Begin.dat",     "Base/Pause.Dat", "Base/Collection.Dat",  "Base/Log.dat",
        "Base/dictionary.dat", "Sound/KeyBoard.wav", "Sound/Button3.wav", "Sound/CpuSound.wav",
        "Sound/Button2.wav",  "Sound/Button1.wav", "Sound/Close.wav",   "Images/Foto.bmp",
        "ReadMe.Txt",         "Config.ini"};
    for (const auto& name : names) {
        fs::path p = kData / name;
        std::set<std::string> present;
        if (fs::is_directory(p.parent_path()))
            for (const auto& e : fs::directory_iterator(p.parent_path())) present.insert(e.path().filename().string());
        EXPECT_TRUE(present.count(p.filename().string())) << name << " missing";
    }
}

TEST(DeliveredFiles, CollectionAndLogStartEmpty) {
    for (const char* name : {"Base/Collection.Dat", "Base/Log.dat"}) {
        ASSERT_TRUE(fs::exists(kData / name)) << name;
        EXPECT_EQ(fs::file_size(kData / name), 0u) << name;
    }
}

struct Pool {
    const char* name;
    size_t atLeast;
};

class PoolFile : public ::testing::TestWithParam<Pool> {};

TEST_P(PoolFile, HasEnoughPlainLinesThatSelfTalkCanSayBack) {
    auto lines = readLines(GetParam().name);
    EXPECT_GE(lines.size(), GetParam().atLeast);
    std::set<std::string> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].empty()) << GetParam().name << " line " << i << " is empty";
        EXPECT_FALSE(hasAny(lines[i], "^_;@|")) << GetParam().name << " line " << i << " holds a reserved character";
        auto hit = censoredBy(lines[i]);
        EXPECT_FALSE(hit) << GetParam().name << " line " << i << " is caught by " << hit.value_or("");
        EXPECT_TRUE(seen.insert(lines[i]).second) << GetParam().name << " line " << i << " repeats an earlier one";
    }
}

INSTANTIATE_TEST_SUITE_P(Delivered, PoolFile,
                         ::testing::Values(Pool{"Base/W1.Dat", 150}, Pool{"Base/W2.Dat", 150},
                                           Pool{"Base/Povtor.Dat", 25}, Pool{"Base/X.Dat", 25},
                                           Pool{"Base/BigString.Dat", 20}, Pool{"Base/CPUpvt.dat", 15},
                                           Pool{"Base/AI.dat", 40}, Pool{"Base/Begin.dat", 20},
                                           Pool{"Base/Pause.Dat", 25}),
                         [](const auto& info) {
                             std::string n = fs::path(info.param.name).stem().string();
                             return n;
                         });

TEST(DeliveredFiles, QuestionPoolMostlyAsksBackSoTheUserAnswers) {
    auto lines = readLines("Base/W1.Dat");
    auto asking = std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.find('?') != std::string::npos; });
    EXPECT_GE(asking * 4, long(lines.size()) * 3);
}

// ------------------------------------------------------------------ knowledge base form

TEST(KnowledgeBase, KeysAreCapitalsWithoutReservedCharacters) {
    for (const auto& l : knowledgeBase()) {
        EXPECT_FALSE(l.key.empty()) << "line " << l.index << ": empty key";
        EXPECT_FALSE(hasAny(l.key, "^_;@|,.!?")) << "line " << l.index << ": key " << l.key;
        EXPECT_FALSE(std::any_of(l.key.begin(), l.key.end(), isLower)) << "line " << l.index << ": lowercase in key "
                                                                        << l.key;
        EXPECT_FALSE(l.key.front() == ' ' || l.key.back() == ' ' || l.key.find("  ") != std::string::npos)
            << "line " << l.index << ": stray space in key";
    }
}

TEST(KnowledgeBase, EveryLineAnswersAndNothingItSaysWouldBeCensored) {
    for (const auto& l : knowledgeBase()) {
        EXPECT_FALSE(l.entries.empty()) << "line " << l.index << " has no answer";
        auto keyHit = censoredBy(l.key);
        EXPECT_FALSE(keyHit) << "line " << l.index << ": key can never be reached, censored by " << keyHit.value_or("");
        for (const auto& e : l.entries)
            for (const auto* text : {&e.reply, &e.tail}) {
                auto hit = censoredBy(*text);
                EXPECT_FALSE(hit) << "line " << l.index << ": " << *text << " censored by " << hit.value_or("");
            }
    }
}

TEST(KnowledgeBase, BranchesFollowAnsweringLinesOneDepthAtATime) {
    int previous = 0;
    bool previousAnswers = false;
    for (const auto& l : knowledgeBase()) {
        if (l.depth > 0) {
            EXPECT_LE(l.depth, previous + 1) << "line " << l.index << " jumps below its predecessor";
            if (l.depth == previous + 1) {
                EXPECT_TRUE(previousAnswers) << "line " << l.index << " hangs under a line without answers";
            }
            EXPECT_NE(l.index, 0u) << "the file starts with a branch line";
        }
        if (l.farewell) {
            EXPECT_EQ(l.depth, 0) << "line " << l.index << ": only key lines end the dialogue";
        }
        previous = l.depth;
        previousAnswers = !l.entries.empty();
    }
}

// A later line is hidden when an earlier one's key is found in every phrase holding its key.
TEST(KnowledgeBase, NoKeyLineIsHiddenBehindAnEarlierKey) {
    const auto& kb = knowledgeBase();
    std::vector<const KbLine*> earlier;
    for (const auto& l : kb) {
        if (l.depth != 0) continue;
        for (const auto* e : earlier)
            EXPECT_FALSE(forwardMatch(l.key + ".", e->key))
                << "line " << l.index << " (" << l.key << ") is hidden by line " << e->index << " (" << e->key << ")";
        earlier.push_back(&l);
    }
}

TEST(KnowledgeBase, NoBranchIsHiddenBehindAnEarlierBranchOfTheSameScan) {
    const auto& kb = knowledgeBase();
    for (size_t i = 0; i < kb.size(); ++i) {
        if (kb[i].depth == 0) continue;
        // The scan that can reach this line starts right after its parent.
        size_t parent = i;
        while (parent > 0 && kb[parent].depth >= kb[i].depth) --parent;
        for (size_t j = parent + 1; j < i; ++j) {
            if (kb[j].depth == kb[i].depth) {
                EXPECT_FALSE(forwardMatch(kb[i].key + ".", kb[j].key))
                    << "branch line " << i << " (" << kb[i].key << ") is hidden by line " << j << " (" << kb[j].key
                    << ")";
            }
        }
    }
}

TEST(KnowledgeBase, IsLargeEnoughForAFirstHourOfTalk) {
    const auto& kb = knowledgeBase();
    size_t keyLines = 0, blocks = 0, tails = 0, entries = 0, farewells = 0;
    int deepest = 0;
    for (size_t i = 0; i < kb.size(); ++i) {
        if (kb[i].depth == 0) {
            ++keyLines;
            if (i + 1 < kb.size() && kb[i + 1].depth == 1) ++blocks;
            farewells += kb[i].farewell;
            entries += kb[i].entries.size();
        }
        deepest = std::max(deepest, kb[i].depth);
        for (const auto& e : kb[i].entries) tails += e.hasTail;
    }
    EXPECT_GE(keyLines, 600u);
    EXPECT_GE(blocks, 60u);
    EXPECT_GE(tails, 100u);
    EXPECT_GE(farewells, 3u);
    EXPECT_GE(deepest, 3);
    EXPECT_GE(entries, keyLines * 2);
    EXPECT_LE(entries, keyLines * 4);
}

// ------------------------------------------------------------------ knowledge base behaviour

struct Talk {
    const char* typed;
    const char* key;  // key of the line that must answer
};

class EverydayPhrase : public ::testing::TestWithParam<Talk> {};

TEST_P(EverydayPhrase, GetsTheFittingLine) {
    auto at = lookup(normalise(cp(GetParam().typed)));
    ASSERT_TRUE(at) << GetParam().typed << " is unknown";
    EXPECT_EQ(knowledgeBase()[*at].key, cp(GetParam().key)) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Delivered, EverydayPhrase,
    ::testing::Values(Talk{"привет", "ПРИВЕТ"}, Talk{"Привет, как дела?", "КАК ДЕЛА"},
                      Talk{"кто ты", "КТО ТЫ"}, Talk{"как тебя зовут", "КАК ТЕБЯ ЗОВУТ"},
                      Talk{"сколько тебе лет?", "СКОЛЬКО ТЕБЕ ЛЕТ"}, Talk{"что ты умеешь", "ЧТО ТЫ УМЕЕШЬ"},
                      Talk{"расскажи анекдот", "РАССКАЖИ АНЕКДОТ"}, Talk{"какая погода", "КАКАЯ ПОГОДА"},
                      Talk{"я устал", "Я УСТАЛ"}, Talk{"спасибо!", "СПАСИБО"},
                      Talk{"я не согласен", "НЕ СОГЛАСЕН"}, Talk{"меня зовут Саша", "МЕНЯ ЗОВУТ"},
                      Talk{"мой друг уехал", "МОЙ ДРУГ"}, Talk{"вдруг пойдёт снег", "СНЕГ"},
                      Talk{"у меня кошка", "КОШКА"}, Talk{"Ну, как твои дела?", "КАК ТВОИ ДЕЛА"}));

// Words that merely contain a farewell must not close the program.
TEST(KnowledgeBase, FarewellOnlyForFarewells) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"пока", true},           {"до свидания", true},       {"спокойной ночи", true},
        {"покажи фото", false},   {"пока не знаю", false},     {"не забывай меня", false},
        {"покатаемся?", false},   {"пока ты здесь, спрошу", false}};
    for (const auto& [typed, closes] : cases) {
        auto at = lookup(normalise(cp(typed)));
        EXPECT_EQ(at && knowledgeBase()[*at].farewell, closes) << typed;
    }
}

// ------------------------------------------------------------------ other files

TEST(Dictionary, HoldsPlainLowercaseWords) {
    auto words = readLines("Base/dictionary.dat");
    EXPECT_GE(words.size(), 50000u);
    std::set<std::string> seen;
    for (size_t i = 0; i < words.size(); ++i) {
        const auto& w = words[i];
        ASSERT_FALSE(w.empty()) << "line " << i;
        EXPECT_FALSE(hasAny(w, "^_;@| ")) << "line " << i;
        EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](char c) {
            auto u = static_cast<unsigned char>(c);
            return u >= 0xE0 || u == 0xB8 || c == '-';
        })) << "line " << i << " is not a lowercase Russian word";
        EXPECT_TRUE(seen.insert(w).second) << "line " << i << " repeats";
    }
    // Common words first: completion offers them before rare ones.
    auto pos = [&](const char* w) { return std::find(words.begin(), words.end(), cp(w)) - words.begin(); };
    EXPECT_LT(pos("привет"), 2000);
    EXPECT_LT(pos("спасибо"), 2000);
}

uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

struct Cue {
    const char* name;
    double maxMs;
};

class SoundCue : public ::testing::TestWithParam<Cue> {};

TEST_P(SoundCue, IsAShortPcmWave) {
    std::string b = readBytes(kData / "Sound" / GetParam().name);
    ASSERT_GE(b.size(), 44u);
    ASSERT_EQ(b.substr(0, 4), "RIFF");
    ASSERT_EQ(b.substr(8, 4), "WAVE");
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    size_t at = 12;
    uint16_t channels = 0, bits = 0, align = 0;
    uint32_t rate = 0, data = 0;
    bool fmt = false, found = false;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        uint32_t size = le32(b, at + 4);
        if (id == "fmt ") {
            EXPECT_EQ(le16(b, at + 8), 1) << "not PCM";
            channels = le16(b, at + 10);
            rate = le32(b, at + 12);
            align = le16(b, at + 20);
            bits = le16(b, at + 22);
            fmt = true;
        } else if (id == "data") {
            data = size;
            found = true;
            EXPECT_LE(at + 8 + size, b.size()) << "data chunk runs past the file";
        }
        at += 8 + size + (size & 1);
    }
    ASSERT_TRUE(fmt && found);
    EXPECT_TRUE(channels == 1 || channels == 2);
    EXPECT_TRUE(bits == 8 || bits == 16);
    EXPECT_EQ(align, channels * bits / 8);
    EXPECT_GE(rate, 8000u);
    double ms = 1000.0 * data / align / rate;
    EXPECT_GT(ms, 5.0);
    EXPECT_LT(ms, GetParam().maxMs);
}

INSTANTIATE_TEST_SUITE_P(Delivered, SoundCue,
                         ::testing::Values(Cue{"KeyBoard.wav", 50}, Cue{"Button3.wav", 1000},
                                           Cue{"CpuSound.wav", 1000}, Cue{"Button2.wav", 1000},
                                           Cue{"Button1.wav", 1000}, Cue{"Close.wav", 1000}),
                         [](const auto& info) { return fs::path(info.param.name).stem().string(); });

TEST(Picture, IsA24BitBitmapScaledFromTheAboutArea) {
    std::string b = readBytes(kData / "Images" / "Foto.bmp");
    ASSERT_GE(b.size(), 54u);
    ASSERT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(le32(b, 2), b.size());
    EXPECT_EQ(le32(b, 14), 40u);
    auto width = int32_t(le32(b, 18));
    auto height = int32_t(le32(b, 22));
    int32_t rows = height < 0 ? -height : height;
    EXPECT_EQ(le16(b, 28), 24);
    EXPECT_EQ(le32(b, 30), 0u) << "compressed";
    ASSERT_GT(width, 0);
    EXPECT_EQ(width % 179, 0);
    EXPECT_EQ(rows % 109, 0);
    EXPECT_EQ(width / 179, rows / 109) << "picture would be distorted in the 179 x 109 area";
    size_t rowBytes = (size_t(width) * 3 + 3) / 4 * 4;
    EXPECT_GE(b.size(), le32(b, 10) + rowBytes * size_t(rows));
}

TEST(Settings, ConfigHoldsTheThirtyOneRowsWithInstalledValues) {
    auto rows = readLines("Config.ini");
    const std::vector<std::string> want = {
        "", "", "Visual effect=Yes", "Sound effect=Yes", "", "",
        "Colour main background=12632256", "Colour background fields output Strings=12632256",
        "Colour background fields input Strings=12632256", "", "",
        "Colour fonts push buttons on panels \"To speak\"=0", "Colour fonts push buttons on panels \"Cansel\"=0",
        "Colour fonts push buttons on panels \"En/Rus\"=0", "Colour Strings \"User\"=0", "Colour Strings \"Cpu\"=0",
        "Colour Strings \"My String\"=0", "", "Font 1=MS Sans Serif", "Style 1=[]", "Size 1=8", "",
        "Font 2=MS Sans Serif", "Style 2=[]", "Size 2=8", "", "Font 3=MS Sans Serif", "Style 3=[]", "Size 3=8", "",
        "Adres=D:\\Txt.Dat"};
    ASSERT_EQ(rows.size(), 31u);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(rows[i], want[i]) << "row " << i + 1;
}

TEST(History, ReadMeTellsTheVersionsUpToTheCurrentOne) {
    auto lines = readLines("ReadMe.Txt");
    ASSERT_GE(lines.size(), 20u);
    auto last = std::find_if(lines.begin(), lines.end(),
                             [](const auto& l) { return l.find(cp("Версия 2.55")) != std::string::npos; });
    ASSERT_NE(last, lines.end());
    for (auto it = last + 1; it != lines.end(); ++it)
        EXPECT_EQ(it->find(cp("Версия")), std::string::npos) << "a version after the current one";
}

}  // namespace
