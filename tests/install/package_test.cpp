// The Debian package as `make package` builds it: its control fields and its files.
#ifdef TALVIR_BINARY

#include "common/TextFiles.h"
#include "support/Fakes.h"
#include "support/RunProgram.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace talvir {
namespace {
namespace fs = std::filesystem;

// Builds the package in the constructor: cpack writes into a temporary directory, and deb is set
// to the .deb found there, or stays empty when there is none.
struct Package {
    test::TempWorkDir out;
    test::ProgramResult cpack;
    fs::path deb;

    Package()
    {
        // -B sends cpack's output into out, and --config points it at the build's
        // CPackConfig.cmake.
        cpack = test::runProgram(
            {{TALVIR_CPACK, "--config", std::string(TALVIR_BUILD_DIR) + "/CPackConfig.cmake", "-B",
              out.path().string()}});
        for (const auto& e : fs::directory_iterator(out.path()))
            if (e.path().extension() == ".deb")
                deb = e.path();
    }
    // Reads one control field with dpkg-deb -f and drops trailing newlines, so the value compares
    // directly with a plain string.
    std::string field(const char* name) const
    {
        auto run = test::runProgram({{"/usr/bin/dpkg-deb", "-f", deb.string(), name}});
        while (!run.out.empty() && run.out.back() == '\n')
            run.out.pop_back();
        return run.out;
    }
};

class PackageTest : public ::testing::Test {
protected:
    // Every test of this fixture is skipped unless TALVIR_PACKAGE_TESTS is defined, and also when
    // dpkg-deb or dpkg-shlibdeps is missing.
    void SetUp() override
    {
#ifndef TALVIR_PACKAGE_TESTS
        GTEST_SKIP() << "the package is built and checked in release builds only";
#endif
        if (!fs::exists("/usr/bin/dpkg-deb") || !fs::exists("/usr/bin/dpkg-shlibdeps"))
            GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is missing (tools/install-deps.sh "
                            "installs dpkg-dev)";
    }
};

// The first line of dpkg --print-architecture, such as amd64; it is expected both in the file name
// and in the Architecture field.
std::string architecture()
{
    auto run = test::runProgram({{"/usr/bin/dpkg", "--print-architecture"}});
    return run.out.substr(0, run.out.find('\n'));
}

// One package, built once (it takes seconds), checked as apt and dpkg see it.
TEST_F(PackageTest, HoldsBothProgramsUnderUsrWithDependenciesComputedFromTheBinaries)
{
    Package p;
    ASSERT_EQ(p.cpack.status, 0) << p.cpack.out << p.cpack.err;
    ASSERT_FALSE(p.deb.empty()) << p.cpack.out;
    // The file name must follow name_version_architecture.deb.
    EXPECT_EQ(p.deb.filename().string(),
              std::string("talvir_") + TALVIR_VERSION + "_" + architecture() + ".deb");
    EXPECT_EQ(p.field("Package"), "talvir");
    EXPECT_EQ(p.field("Version"), TALVIR_VERSION);
    EXPECT_EQ(p.field("Architecture"), architecture());
    EXPECT_EQ(p.field("Section"), "education");
    EXPECT_NE(p.field("Description").find("conversation partner"), std::string::npos);

    // Computed from the binaries: the C and C++ libraries and the Qt libraries they link.
    std::set<std::string> depends;
    // Depends is split at commas; a name runs from the first non-space character to the next
    // space, dropping version constraints: " libc6 (>= 2.34)" gives name 1, next space 6, so
    // "libc6".
    std::istringstream items(p.field("Depends"));
    for (std::string item; std::getline(items, item, ',');) {
        const auto name = item.find_first_not_of(' ');
        depends.insert(item.substr(name, item.find(' ', name) - name));
    }
    for (const char* library : {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6",
                                "libqt6widgets6", "libqt6multimedia6", "libqt6texttospeech6"})
        EXPECT_TRUE(depends.count(library)) << library << " in " << p.field("Depends");
    // The voice is loaded when lines are first said: recommended, never required.
    for (const char* voice :
         {"qt6-speech-speechd-plugin", "speech-dispatcher", "speech-dispatcher-espeak-ng"}) {
        // Voice packages must show up in Recommends, matched as substrings, and must not be among
        // the names parsed from Depends.
        EXPECT_NE(p.field("Recommends").find(voice), std::string::npos) << p.field("Recommends");
        EXPECT_FALSE(depends.count(voice)) << voice;
    }

    const auto list = test::runProgram({{"/usr/bin/dpkg-deb", "-c", p.deb.string()}});
    ASSERT_EQ(list.status, 0) << list.err;
    std::set<std::string> files;
    std::istringstream in(list.out);
    // Each listed entry must be owned by root/root and lie at the root or under ./usr/, so nothing
    // is placed in /etc, /opt or elsewhere.
    for (std::string line; std::getline(in, line);) {
        // "-rwxr-xr-x root/root 12345 2026-12-15 14:05 ./usr/bin/talvir"
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
        // Starting one past the space keeps the leading "./"; a line without " ./" gives npos + 1,
        // which is 0, so the whole line is taken and fails the check below.
        const auto path = line.substr(line.find(" ./") + 1);
        EXPECT_TRUE(path == "./" || path.starts_with("./usr/")) << path;
        files.insert(path);
    }
    const std::string id = TALVIR_APP_ID;
    // A sample of the required files: programs, desktop entries, metadata, icons, manual pages,
    // delivered data and documentation; only the 48x48 raster icon is listed here.
    for (const std::string& f :
         {std::string("./usr/bin/talvir"), std::string("./usr/bin/talvir-setup"),
          "./usr/share/applications/" + id + ".desktop",
          "./usr/share/applications/" + std::string(TALVIR_SETUP_APP_ID) + ".desktop",
          "./usr/share/metainfo/" + id + ".metainfo.xml",
          "./usr/share/icons/hicolor/scalable/apps/" + id + ".svg",
          "./usr/share/icons/hicolor/48x48/apps/" + id + ".png",
          std::string("./usr/share/man/man1/talvir.1.gz"),
          std::string("./usr/share/man/man1/talvir-setup.1.gz"),
          std::string("./usr/share/talvir/Config.ini"),
          std::string("./usr/share/talvir/Base/Words.Dat"),
          std::string("./usr/share/talvir/Sound/KeyBoard.wav"),
          std::string("./usr/share/doc/talvir/DATA_SOURCES.md"),
          std::string("./usr/share/doc/talvir/copyright"),
          std::string("./usr/share/doc/talvir/changelog.gz")})
        EXPECT_TRUE(files.count(f)) << f;
}

// Debian's own checks of a binary package: its control fields, its files and their
// permissions, the copyright file and the changelog. Nothing at warning level or above.
TEST_F(PackageTest, LintianFindsNoErrorOrWarning)
{
    // Lintian is optional: without it this test is skipped, not failed.
    if (!fs::exists("/usr/bin/lintian"))
        GTEST_SKIP() << "lintian is missing (tools/install-deps.sh installs it)";
    Package p;
    ASSERT_EQ(p.cpack.status, 0) << p.cpack.out << p.cpack.err;
    ASSERT_FALSE(p.deb.empty()) << p.cpack.out;
    // --fail-on error,warning makes the exit status non-zero at either level, and
    // --tag-display-limit 0 lifts the limit on repeated tags so every occurrence is printed.
    const auto run = test::runProgram({{"/usr/bin/lintian", "--fail-on", "error,warning",
                                        "--tag-display-limit", "0", p.deb.string()}});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::istringstream lines(run.out);
    // The output is scanned as well, so a failure shows the error and warning tags themselves.
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
}

// The licences travel with the programs: ours and the word list's notice, which its
// licence asks every binary copy to reproduce; the changelog names this version.
TEST_F(PackageTest, CarriesTheLicencesAndAChangelogOfThisVersion)
{
    Package p;
    ASSERT_EQ(p.cpack.status, 0) << p.cpack.out << p.cpack.err;
    ASSERT_FALSE(p.deb.empty()) << p.cpack.out;
    test::TempWorkDir root;
    // dpkg-deb -x unpacks only the files into root, without running any maintainer script.
    const auto unpack =
        test::runProgram({{"/usr/bin/dpkg-deb", "-x", p.deb.string(), root.path().string()}});
    ASSERT_EQ(unpack.status, 0) << unpack.err;
    const fs::path doc = root.path() / "usr/share/doc/talvir";

    const auto copyright = readBytes(doc / "copyright");
    ASSERT_TRUE(copyright);
    EXPECT_TRUE(copyright->starts_with(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    // Each fragment must appear verbatim, newlines and the one-space indentation of licence text
    // included, so a reworded or reformatted stanza fails.
    for (const char* text :
         {"Copyright: 2026 The Talvir developers\nLicense: BSD-2-Clause\n",
          "Files: data/Base/dictionary.dat\nCopyright: 1997-2008 Alexander I. Lebedev\n",
          " Copyright (c) 1997-2008, Alexander I. Lebedev\n",
          " * Modified versions must be clearly marked as such.\n",
          "\nLicense: BSD-2-Clause\n Redistribution and use in source and binary forms"})
        EXPECT_NE(copyright->find(text), std::string::npos) << text;

    const auto changelog =
        test::runProgram({{"/usr/bin/gzip", "-dc", (doc / "changelog.gz").string()}});
    ASSERT_EQ(changelog.status, 0) << changelog.err;
    // The newest changelog entry comes first, so the decompressed text must open with the package
    // name and this build's version in parentheses.
    EXPECT_TRUE(changelog.out.starts_with(std::string("talvir (") + TALVIR_VERSION + ") "))
        << changelog.out;
}

} // namespace
} // namespace talvir

#endif
