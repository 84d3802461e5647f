// The install rules: everything in its place under a temporary prefix, passing the
// desktop's own validators, and the installed program finding its delivered files.
#ifdef TALVIR_BINARY

#include "common/TextFiles.h"
#include "support/Fakes.h"
#include "support/RunProgram.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace talvir {
namespace {
namespace fs = std::filesystem;

// Returns the full path of the named program from the first of three fixed directories that holds
// it, or nothing; the directories are searched in order, so a copy in /usr/bin wins over one in
// /usr/local/bin.
std::optional<std::string> tool(const char* name)
{
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"})
        if (fs::exists(fs::path(dir) / name))
            return (fs::path(dir) / name).string();
    return std::nullopt;
}

// One install of the build into DESTDIR/usr, as a package would lay it out.
struct Installed {
    // The temporary directory passed as DESTDIR; with the prefix /usr every installed file lands
    // below dest/usr, and the tree is removed with the object.
    test::TempWorkDir dest;
    fs::path usr;
    test::ProgramResult install;

    // The install runs in the constructor, so each test works on a fresh tree of its own; every
    // test asserts install.status before it looks at any file.
    Installed() : usr(dest.path() / "usr")
    {
        // cmake --install with --prefix /usr and DESTDIR set writes below DESTDIR/usr, so nothing
        // outside the temporary directory is touched and the paths match what a package would
        // hold.
        install =
            test::runProgram({{TALVIR_CMAKE, "--install", TALVIR_BUILD_DIR, "--prefix", "/usr"},
                              "",
                              {{"DESTDIR", dest.path().string()}},
                              {}});
    }
    // share("a/b") yields dest/usr/share/a/b.
    fs::path share(const std::string& rest) const { return usr / "share" / rest; }
};

const std::string kAppId = TALVIR_APP_ID;
const std::string kSetupId = TALVIR_SETUP_APP_ID;

// The width and height a PNG file declares in its header.
std::pair<int, int> pngSize(const fs::path& file)
{
    // A missing file, one shorter than 24 bytes or one without the PNG signature yields {0, 0}; no
    // expected size is zero, so such a file fails its comparison instead of being skipped.
    const auto bytes = readBytes(file);
    if (!bytes || bytes->size() < 24 || bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return {0, 0};
    // Reads four bytes as a big-endian number. The IHDR chunk puts the width at byte 16 and the
    // height at byte 20, so the bytes 00 00 00 30 there give 48.
    auto be32 = [&](size_t at) {
        int v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>((*bytes)[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

TEST(Install, PutsEveryFileWhereTheDesktopLooksForIt)
{
    Installed i;
    ASSERT_EQ(i.install.status, 0) << i.install.err;
    // Both programs need the execute bit for others, since the desktop runs them as any user, and
    // a gzipped section 1 manual page.
    for (const char* program : {"talvir", "talvir-setup"}) {
        const fs::path bin = i.usr / "bin" / program;
        ASSERT_TRUE(fs::exists(bin)) << bin;
        EXPECT_NE(fs::status(bin).permissions() & fs::perms::others_exec, fs::perms::none);
        EXPECT_TRUE(fs::exists(i.share("man/man1/" + std::string(program) + ".1.gz"))) << program;
    }
    EXPECT_TRUE(fs::exists(i.share("applications/" + kAppId + ".desktop")));
    EXPECT_TRUE(fs::exists(i.share("applications/" + kSetupId + ".desktop")));
    EXPECT_TRUE(fs::exists(i.share("metainfo/" + kAppId + ".metainfo.xml")));
    // The word list's licence travels with it.
    const auto sources = readBytes(i.share("doc/talvir/DATA_SOURCES.md"));
    ASSERT_TRUE(sources);
    EXPECT_NE(sources->find("Copyright (c) 1997-2008, Alexander I. Lebedev"), std::string::npos);
    EXPECT_TRUE(fs::exists(i.share("icons/hicolor/scalable/apps/" + kAppId + ".svg")));
    // Each raster size must exist under its NxN folder and declare exactly that size; a 32 px
    // image placed under 48x48 fails as (32, 32) against (48, 48).
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const auto s = std::to_string(size);
        EXPECT_EQ(pngSize(i.share("icons/hicolor/" + s + "x" + s + "/apps/" + kAppId + ".png")),
                  std::make_pair(size, size))
            << size;
    }
    // The delivered working directory, whole and as it is in the tree, without the lock
    // files or temporaries a program run there may have left.
    const fs::path data = fs::path(TALVIR_SOURCE_DIR) / "data";
    size_t files = 0;
    // Files whose names start with a dot are skipped. Every other regular file must have a
    // byte-identical copy under share/talvir at the same relative path, so a changed or missing
    // file shows its installed path.
    for (const auto& e : fs::recursive_directory_iterator(data)) {
        if (!e.is_regular_file() || e.path().filename().string().starts_with("."))
            continue;
        ++files;
        const fs::path installed = i.share("talvir") / e.path().lexically_relative(data);
        EXPECT_EQ(readBytes(installed), readBytes(e.path())) << installed;
    }
    // A lower bound on the count, so the comparison cannot pass with nothing compared when the
    // data folder is empty or misplaced.
    EXPECT_GT(files, 10u);
    // The installed side is walked too: no file or folder there may start with a dot.
    for (const auto& e : fs::recursive_directory_iterator(i.share("talvir")))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
}

TEST(Install, DesktopEntriesAndMetadataPassTheirValidators)
{
    Installed i;
    ASSERT_EQ(i.install.status, 0) << i.install.err;
    const auto desktopValidate = tool("desktop-file-validate");
    const auto appstream = tool("appstreamcli");
    // Skips rather than fails when either validator is absent from the three searched directories.
    if (!desktopValidate || !appstream)
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is missing (tools/install-deps.sh "
                        "installs desktop-file-utils and appstream)";
    for (const auto& id : {kAppId, kSetupId}) {
        const auto run = test::runProgram(
            {{*desktopValidate, i.share("applications/" + id + ".desktop").string()}});
        EXPECT_EQ(run.status, 0) << id << run.out << run.err;
        // Any output at all fails, even hints printed alongside a zero exit status.
        EXPECT_EQ(run.out + run.err, "") << "hints count too";
    }
    // --no-net keeps appstreamcli from reaching out to URLs named in the metadata, so the result
    // depends on the file alone.
    const auto run = test::runProgram({{*appstream, "validate", "--no-net",
                                        i.share("metainfo/" + kAppId + ".metainfo.xml").string()}});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST(Install, EachDesktopEntryStartsAnInstalledProgramWithAnInstalledIcon)
{
    Installed i;
    ASSERT_EQ(i.install.status, 0) << i.install.err;
    struct Entry {
        std::string id;
        std::string exec;
        std::string russianName;
    };
    for (const Entry& e : {Entry{kAppId, "talvir", "Тальвир"},
                           Entry{kSetupId, "talvir-setup", "Настройка Тальвира"}}) {
        const auto text = readBytes(i.share("applications/" + e.id + ".desktop"));
        ASSERT_TRUE(text) << e.id;
        // Each line holding '=' is split at its first '='; lines without one, such as the group
        // header, are skipped, and when a key occurs twice the later value wins.
        std::map<std::string, std::string> keys;
        std::istringstream in(*text);
        for (std::string line; std::getline(in, line);)
            if (const auto eq = line.find('='); eq != std::string::npos)
                keys[line.substr(0, eq)] = line.substr(eq + 1);
        EXPECT_EQ(keys["Exec"], e.exec);
        // Exec must be a bare program name found under usr/bin; an absolute path or an argument
        // already fails the line above.
        EXPECT_TRUE(fs::exists(i.usr / "bin" / keys["Exec"]));
        // Both entries use the main application's icon, installed under the app id.
        EXPECT_EQ(keys["Icon"], kAppId);
        EXPECT_EQ(keys["Name[ru]"], e.russianName);
        EXPECT_FALSE(keys["Comment"].empty());
        EXPECT_FALSE(keys["Comment[ru]"].empty());
    }
}

TEST(Install, ManualPagesRenderWithoutWarnings)
{
    Installed i;
    ASSERT_EQ(i.install.status, 0) << i.install.err;
    const auto gzip = tool("gzip");
    const auto groff = tool("groff");
    if (!gzip || !groff)
        GTEST_SKIP() << "gzip or groff is missing (tools/install-deps.sh installs groff-base)";
    for (const char* program : {"talvir", "talvir-setup"}) {
        // The page is decompressed with gzip -dc and checked as text before it is rendered.
        const auto page = test::runProgram(
            {{*gzip, "-dc", i.share("man/man1/" + std::string(program) + ".1.gz").string()}});
        ASSERT_EQ(page.status, 0) << page.err;
        EXPECT_NE(page.out.find(".SH NAME"), std::string::npos);
        EXPECT_NE(page.out.find(TALVIR_VERSION), std::string::npos) << "the version is the build's";
        // groff reads the page on standard input; -ww turns on all warnings, -z discards the
        // formatted output and -Kutf8 reads the input as UTF-8, so only diagnostics reach err.
        const auto render =
            test::runProgram({{*groff, "-man", "-ww", "-z", "-Kutf8", "-Tutf8"}, page.out});
        EXPECT_EQ(render.status, 0) << program;
        EXPECT_EQ(render.err, "") << program;
    }
}

TEST(Install, TheInstalledProgramStartsFromItsOwnDeliveredFiles)
{
    Installed i;
    ASSERT_EQ(i.install.status, 0) << i.install.err;
    test::TempWorkDir home;
    // HOME and XDG_DATA_HOME point into a fresh temporary directory on top of
    // test::withoutDisplay(), so the run can use neither the user's own data nor a desktop
    // session.
    auto env = test::withoutDisplay();
    env["HOME"] = home.path().string();
    env["XDG_DATA_HOME"] = (home.path() / "data").string();
    const auto version =
        test::runProgram({{(i.usr / "bin/talvir").string(), "--version"}, "", env});
    EXPECT_EQ(version.out, std::string("talvir ") + TALVIR_VERSION + "\n");

    // Moved away from its build folder, it can only have taken the installed share/talvir.
    const auto run =
        test::runProgram({{(i.usr / "bin/talvir").string(), "--console"}, "привет\n", env});
    ASSERT_EQ(run.status, 0) << run.err;
    // Stderr must name the installed share/talvir as the source; weakly_canonical resolves links
    // in the temporary path so the text matches what the program prints.
    EXPECT_NE(run.err.find("from " + fs::weakly_canonical(i.share("talvir")).string()),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(run.out.empty());
    // The word base copied into the user's data directory must equal the installed one byte for
    // byte.
    EXPECT_EQ(readBytes(home.path() / "data/talvir/Base/Words.Dat"),
              readBytes(i.share("talvir/Base/Words.Dat")));
}

} // namespace
} // namespace talvir

#endif
