/*
 * Gives the test fakes their out-of-line bodies, together with the temporary working folder and
 * the UTF-8/Windows-1251 conversions that let tests write readable Russian literals.
 * ScriptedRandom hands out queued draws and records a non-fatal gtest failure on an unscripted or
 * out-of-range draw. TempWorkDir creates a uniquely named folder with a Base subfolder, resolves
 * file names through its WorkDir and removes the folder on destruction.
 */
#include "support/Fakes.h"

#include "common/Cp1251.h"
#include "common/LineCache.h"
#include "common/TextFiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace talvir::test {
namespace fs = std::filesystem;

// The range is recorded before the script is checked, so `ranges` also lists unscripted draws; an
// unscripted draw returns the lower bound a, so the test runs on and reports the failure at its
// end.
int ScriptedRandom::draw(int a, int b)
{
    ranges.emplace_back(a, b);
    if (m_draws.empty()) {
        ADD_FAILURE() << "unscripted draw from " << a << " to " << b;
        return a;
    }
    const int v = m_draws.front();
    m_draws.pop_front();
    // An out-of-range value is still returned, so the code under test sees exactly the scripted
    // number.
    if (v < a || v > b)
        ADD_FAILURE() << "scripted draw " << v << " lies outside " << a << ".." << b;
    return v;
}

bool FakeTimers::armed(Timer t) const
{
    const auto it = m_armed.find(t);
    // A timer that was never armed or disarmed reads as not armed.
    return it != m_armed.end() && it->second;
}

int FakeTimers::interval(Timer t) const
{
    const auto it = m_interval.find(t);
    return it == m_interval.end() ? 0 : it->second;
}

void FakeSpeech::say(const std::string& text)
{
    calls.push_back("say:" + u(text));
}

std::vector<std::string> FakePane::texts() const
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(u(l.text));
    return out;
}

namespace {

// The process id and a counter shared by every instance give names such as talvir-test-4321-0 and
// then talvir-test-4321-1, which keeps parallel test processes and several folders in one test
// apart; a leftover folder with the same name is removed first.
fs::path freshWorkDir(const fs::path& parent)
{
    static std::atomic<int> n{0};
    auto p = parent / ("talvir-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(p);
    fs::create_directories(p / "Base");
    return p;
}

} // namespace

TempWorkDir::TempWorkDir() : m_path(freshWorkDir(fs::temp_directory_path())), m_dir(m_path) {}

TempWorkDir::TempWorkDir(InMemory)
    : m_path(freshWorkDir([] {
          std::error_code ec;
          return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm")
                                                  : fs::temp_directory_path();
      }())),
      m_dir(m_path)
{
}

TempWorkDir::~TempWorkDir()
{
    // Uses the error_code overload so a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void TempWorkDir::writeUtf8Lines(const std::string& name, const std::vector<std::string>& lines)
{
    Lines converted;
    for (const auto& l : lines)
        converted.push_back(w(l));
    writeBytes(name, joinLines(converted));
}

void TempWorkDir::writeBytes(const std::string& name, const std::string& bytes)
{
    const fs::path p = m_dir.resolve(name);
    fs::create_directories(p.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so the bytes are in
    // the file when the call returns.
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string TempWorkDir::readBytes(const std::string& name) const
{
    const auto bytes = talvir::readBytes(m_dir.resolve(name));
    // A file that cannot be read comes back as an empty string, the same as an empty file.
    return bytes ? *bytes : std::string();
}

std::vector<std::string> TempWorkDir::readUtf8Lines(const std::string& name) const
{
    return u(parseLines(readBytes(name)));
}

bool TempWorkDir::exists(const std::string& name) const
{
    return fs::exists(m_dir.resolve(name));
}

void TempWorkDir::waitUntilSettled(const std::vector<std::string>& names) const
{
    const auto unsettled = [&] {
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            const fs::path path = name.empty() ? m_path : m_path / name;
            return LineCache::unsure(LineCache::identityAt(path), LineCache::nowNs());
        });
    };
    // There is no time limit: the loop ends only when LineCache judges none of the paths unsure.
    while (unsettled())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::string w(const std::string& utf8)
{
    auto converted = cp1251::fromUtf8(utf8);
    // An unrepresentable character fails the test without stopping it, and the caller gets an
    // empty string.
    if (!converted)
        ADD_FAILURE() << "not representable in Windows-1251: " << utf8;
    return converted ? *converted : std::string();
}

std::string u(const std::string& cp1251Text)
{
    return cp1251::toUtf8(cp1251Text);
}

std::vector<std::string> u(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(u(l));
    return out;
}

} // namespace talvir::test
