// Checks the working directory that ships with the program (data/): every file the program
// opens is there, in the byte form it reads (Windows-1251, CR LF), with lines the program can
// say without tripping its own screening. The knowledge base has its own test beside this one.
#include "delivered/DeliveredFiles.h"
#include "support/InstalledConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace talvir::delivered {
namespace {

using namespace talvir::literals;

TEST(DeliveredDataFiles, EveryFileTheProgramOpensIsThereUnderItsExactName)
{
    const std::vector<std::string> names = {
        "Base/Words.Dat",      "Base/W1.Dat",        "Base/W2.Dat",         "Base/Povtor.Dat",
        "Base/X.Dat",          "Base/BigString.Dat", "Base/CPUpvt.dat",     "Base/AI.dat",
        "Base/Begin.dat",      "Base/Pause.Dat",     "Base/Collection.Dat", "Base/Log.dat",
        "Base/dictionary.dat", "Sound/KeyBoard.wav", "Sound/Button3.wav",   "Sound/CpuSound.wav",
        "Sound/Button2.wav",   "Sound/Button1.wav",  "Sound/Close.wav",     "Images/Foto.bmp",
        "ReadMe.Txt",          "Config.ini"};
    for (const auto& name : names) {
        fs::path p = kData / name;
        // The names come from a directory listing, not fs::exists, so the comparison is
        // case-sensitive even on a file system that is not; a missing parent folder leaves the set
        // empty and reports the file missing.
        std::set<std::string> present;
        if (fs::is_directory(p.parent_path()))
            for (const auto& e : fs::directory_iterator(p.parent_path()))
                present.insert(e.path().filename().string());
        EXPECT_TRUE(present.count(p.filename().string())) << name << " missing";
    }
}

TEST(DeliveredDataFiles, CollectionAndLogStartEmpty)
{
    for (const char* name : {"Base/Collection.Dat", "Base/Log.dat"}) {
        // ASSERT ends the whole test at the first missing file, so file_size never runs on a path
        // that is not there.
        ASSERT_TRUE(fs::exists(kData / name)) << name;
        EXPECT_EQ(fs::file_size(kData / name), 0u) << name;
    }
}

struct Pool {
    const char* name;
    // The fewest lines the file may hold.
    size_t atLeast;
};

class DeliveredDataPoolFile : public ::testing::TestWithParam<Pool> {};

TEST_P(DeliveredDataPoolFile, HasEnoughPlainLinesThatSelfTalkCanSayBack)
{
    auto lines = readLines(GetParam().name);
    EXPECT_GE(lines.size(), GetParam().atLeast);
    std::set<std::string> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].empty()) << GetParam().name << " line " << i << " is empty";
        // These are the characters the knowledge-base line format reserves, so a pool line must
        // not hold them.
        EXPECT_FALSE(hasAny(lines[i], "^_;@|"))
            << GetParam().name << " line " << i << " holds a reserved character";
        // The line is shaped and upper-cased as a typed phrase would be; hit names the censorship
        // entry, converted to UTF-8 for the message.
        auto hit = censoredBy(lines[i]);
        EXPECT_FALSE(hit) << GetParam().name << " line " << i << " is caught by "
                          << cp1251::toUtf8(hit.value_or(""));
        // insert returns false in second for a line already seen, so every later copy of a line is
        // reported.
        EXPECT_TRUE(seen.insert(lines[i]).second)
            << GetParam().name << " line " << i << " repeats an earlier one";
    }
}

INSTANTIATE_TEST_SUITE_P(Delivered, DeliveredDataPoolFile,
                         ::testing::Values(Pool{"Base/W1.Dat", 150}, Pool{"Base/W2.Dat", 150},
                                           Pool{"Base/Povtor.Dat", 25}, Pool{"Base/X.Dat", 25},
                                           Pool{"Base/BigString.Dat", 20},
                                           Pool{"Base/CPUpvt.dat", 15}, Pool{"Base/AI.dat", 40},
                                           Pool{"Base/Begin.dat", 20}, Pool{"Base/Pause.Dat", 25}),
                         [](const auto& info) {
                             // Test names come from the file stem, so "Base/W1.Dat" becomes "W1".
                             std::string n = fs::path(info.param.name).stem().string();
                             return n;
                         });

TEST(DeliveredDataFiles, QuestionPoolMostlyAsksBackSoTheUserAnswers)
{
    auto lines = readLines("Base/W1.Dat");
    auto asking = std::count_if(lines.begin(), lines.end(),
                                [](const auto& l) { return l.find('?') != std::string::npos; });
    // At least three quarters must hold a '?'; with 200 lines, 150 are needed. The cast keeps both
    // sides signed, since count_if gives a signed count.
    EXPECT_GE(asking * 4, long(lines.size()) * 3);
}

TEST(DeliveredDataDictionary, HoldsPlainLowercaseWords)
{
    auto words = readLines("Base/dictionary.dat");
    EXPECT_GE(words.size(), 50000u);
    std::set<std::string> seen;
    for (size_t i = 0; i < words.size(); ++i) {
        const auto& w = words[i];
        ASSERT_FALSE(w.empty()) << "line " << i;
        // The space joins the reserved characters: every entry must be a single word.
        EXPECT_FALSE(hasAny(w, "^_;@| ")) << "line " << i;
        EXPECT_TRUE(std::all_of(w.begin(), w.end(),
                                [](char c) { return cp1251::isLowerRussian(c) || c == '-'; }))
            << "line " << i << " is not a lowercase Russian word";
        EXPECT_TRUE(seen.insert(w).second) << "line " << i << " repeats";
    }
    // Common words first: completion offers them before rare ones.
    auto pos = [&](const std::string& w) {
        // A word that is absent gives words.size(), which is at least 50000 once the size check
        // above passes, so it fails the bound below.
        return std::find(words.begin(), words.end(), w) - words.begin();
    };
    EXPECT_LT(pos("привет"_cp), 2000);
    EXPECT_LT(pos("спасибо"_cp), 2000);
}

// Reads four bytes, lowest first; going through uint8_t stops a negative char from spreading set
// bits into the high bytes. Bytes 44 AC 00 00 give 0xAC44 = 44100. The caller must leave four
// bytes at at.
uint32_t le32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

struct Cue {
    const char* name;
    double maxMs;
};

class DeliveredDataSoundCue : public ::testing::TestWithParam<Cue> {};

TEST_P(DeliveredDataSoundCue, IsAShortPcmWave)
{
    std::string b = readBytes(kData / "Sound" / GetParam().name);
    // 44 bytes is the smallest header that holds the RIFF tag, a fmt chunk and a data chunk
    // header.
    ASSERT_GE(b.size(), 44u);
    ASSERT_EQ(b.substr(0, 4), "RIFF");
    ASSERT_EQ(b.substr(8, 4), "WAVE");
    // The RIFF size counts every byte after the tag and the size field themselves.
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    size_t at = 12;
    uint16_t channels = 0, bits = 0, align = 0;
    uint32_t rate = 0, data = 0;
    bool fmt = false, found = false;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        uint32_t size = le32(b, at + 4);
        if (id == "fmt ") {
            // Inside the fmt chunk, after its 8-byte header, the format tag is at +8, channels at
            // +10, rate at +12, block align at +20 and bits per sample at +22.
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
        // Chunks are padded to an even length, so a chunk of size 7 puts the next header 16 bytes
        // further on.
        at += 8 + size + (size & 1);
    }
    ASSERT_TRUE(fmt && found);
    EXPECT_TRUE(channels == 1 || channels == 2);
    EXPECT_TRUE(bits == 8 || bits == 16);
    EXPECT_EQ(align, channels * bits / 8);
    EXPECT_GE(rate, 8000u);
    // Block align is the bytes per frame, so 8820 data bytes of 16-bit mono at 44100 Hz are 4410
    // frames, which is 100 ms.
    double ms = 1000.0 * data / align / rate;
    EXPECT_GT(ms, 5.0);
    EXPECT_LT(ms, GetParam().maxMs);
}

// The key-press cue must stay under 50 ms; the others may last up to a second.
INSTANTIATE_TEST_SUITE_P(Delivered, DeliveredDataSoundCue,
                         ::testing::Values(Cue{"KeyBoard.wav", 50}, Cue{"Button3.wav", 1000},
                                           Cue{"CpuSound.wav", 1000}, Cue{"Button2.wav", 1000},
                                           Cue{"Button1.wav", 1000}, Cue{"Close.wav", 1000}),
                         [](const auto& info) {
                             return fs::path(info.param.name).stem().string();
                         });

TEST(DeliveredDataPicture, IsA24BitBitmapScaledFromTheAboutArea)
{
    std::string b = readBytes(kData / "Images" / "Foto.bmp");
    ASSERT_GE(b.size(), 54u);
    ASSERT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(le32(b, 2), b.size());
    // 40 is the size of the info header that carries the fields read below.
    EXPECT_EQ(le32(b, 14), 40u);
    auto width = int32_t(le32(b, 18));
    auto height = int32_t(le32(b, 22));
    // A negative height marks rows stored top-down; only the row count matters here.
    int32_t rows = height < 0 ? -height : height;
    EXPECT_EQ(le16(b, 28), 24);
    EXPECT_EQ(le32(b, 30), 0u) << "compressed";
    ASSERT_GT(width, 0);
    EXPECT_EQ(width % 179, 0);
    EXPECT_EQ(rows % 109, 0);
    // Both sides must scale by the same whole factor, as in 358 x 218 for a factor of 2.
    EXPECT_EQ(width / 179, rows / 109) << "picture would be distorted in the 179 x 109 area";
    // Each row is padded to a multiple of 4 bytes: a width of 179 takes 537 bytes, which becomes
    // 540.
    size_t rowBytes = (size_t(width) * 3 + 3) / 4 * 4;
    // The pixel data starts at the offset stored at byte 10, and all rows must fit after it.
    EXPECT_GE(b.size(), le32(b, 10) + rowBytes * size_t(rows));
}

TEST(DeliveredDataSettings, ConfigHoldsTheThirtyOneRowsWithInstalledValues)
{
    auto rows = readLines("Config.ini");
    const auto want = test::installedConfig();
    ASSERT_EQ(want.size(), 31u);
    ASSERT_EQ(rows.size(), 31u);
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(rows[i], want[i]) << "row " << i + 1;
}

TEST(DeliveredDataHistory, ReadMeTellsTheVersionsUpToTheCurrentOne)
{
    auto lines = readLines("ReadMe.Txt");
    ASSERT_GE(lines.size(), 20u);
    // The first line naming version 2.55 is taken, and every line after it must not name any
    // version, including a second mention of 2.55.
    auto last = std::find_if(lines.begin(), lines.end(), [](const auto& l) {
        return l.find("Версия 2.55"_cp) != std::string::npos;
    });
    ASSERT_NE(last, lines.end());
    for (auto it = last + 1; it != lines.end(); ++it)
        EXPECT_EQ(it->find("Версия"_cp), std::string::npos) << "a version after the current one";
}

} // namespace
} // namespace talvir::delivered
