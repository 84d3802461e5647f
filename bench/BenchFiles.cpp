#include "BenchFiles.h"

#include "common/Cp1251.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace bench {
namespace fs = std::filesystem;
using namespace talvir::literals;

namespace {

fs::path scratch()
{
    static const fs::path root =
        fs::temp_directory_path() / ("talvir-bench-" + std::to_string(::getpid()));
    return root;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f))
        throw std::runtime_error("cannot write " + path.string());
}

std::string wordsWithLines(long lines)
{
    std::string out;
    out.reserve(static_cast<size_t>(lines) * 56);
    for (long i = 0; i + 1 < lines; ++i) {
        const std::string n = std::to_string(i);
        if (i % 10 == 9)
            out += "_"_cp + "ВЕТКА "_cp + n + "^Ответ "_cp + n + ".;\r\n"_cp;
        else
            out += "КЛЮЧ "_cp + n + " СЛОВО^Ответ "_cp + n + ".;Ещё один ответ|Хвост;\r\n"_cp;
    }
    out += "ЗНАКОМАЯ ФРАЗА^Узнаю.;Помню такое.;\r\n"_cp;
    return out;
}

void ageTree(const fs::path& root)
{
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            age(entry.path());
}

} // namespace

std::string knownPhrase()
{
    return "ну вот знакомая фраза"_cp;
}

std::string wordPhrase()
{
    return "ключ номер 5, слово"_cp;
}

std::string unknownPhrase(long number)
{
    // Numbers of one width, so that no learned phrase holds the words of a later one.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%07ld", number);
    return "новая мысль номер "_cp + digits;
}

void age(const fs::path& file)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

std::size_t linesIn(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::size_t n = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
         at = bytes.find("\r\n", at + 2))
        ++n;
    return n;
}

const fs::path& baseWithLines(long lines)
{
    static std::map<long, fs::path> made;
    if (auto it = made.find(lines); it != made.end())
        return it->second;
    const fs::path root = scratch() / ("base-" + std::to_string(lines));
    fs::create_directories(root / "Base");
    writeFile(root / "Base/Words.Dat", wordsWithLines(lines));
    writeFile(root / "Base/W1.Dat", "Почему?\r\nНе знаю.\r\n"_cp);
    writeFile(root / "Base/W2.Dat", "Понятно.\r\nИнтересно.\r\nРасскажи ещё.\r\n"_cp);
    writeFile(root / "Base/CPUpvt.dat", "Опять.\r\n"_cp);
    ageTree(root);
    return made[lines] = root;
}

fs::path freshCopy(long lines)
{
    static long copies = 0;
    const fs::path copy = scratch() / ("copy-" + std::to_string(++copies));
    fs::remove_all(copy);
    fs::copy(baseWithLines(lines), copy, fs::copy_options::recursive);
    ageTree(copy);
    return copy;
}

fs::path programDirWithLines(long lines)
{
    const fs::path dir = scratch() / ("program-" + std::to_string(lines));
    if (!fs::exists(dir)) {
        fs::copy(fs::path(TALVIR_SOURCE_DIR) / "data", dir, fs::copy_options::recursive);
        fs::copy_file(baseWithLines(lines) / "Base/Words.Dat", dir / "Base/Words.Dat",
                      fs::copy_options::overwrite_existing);
        ageTree(dir);
    }
    return dir;
}

void removeAll()
{
    std::error_code ec;
    fs::remove_all(scratch(), ec);
}

double nowMs()
{
    struct timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double readFindMs(const fs::path& file, std::string& buffer)
{
    const std::string key = "ЗНАКОМАЯ ФРАЗА^"_cp;
    const double start = nowMs();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    buffer.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!::memmem(buffer.data(), got, key.data(), key.size()))
        throw std::runtime_error("the known key is missing");
    return nowMs() - start;
}

double mmapFindMs(const fs::path& file)
{
    const std::string key = "ЗНАКОМАЯ ФРАЗА^"_cp;
    const double start = nowMs();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    const bool found = map != MAP_FAILED && ::memmem(map, size, key.data(), key.size());
    if (map != MAP_FAILED)
        ::munmap(map, size);
    ::close(fd);
    if (!found)
        throw std::runtime_error("the known key is missing");
    return nowMs() - start;
}

double writeMs(const fs::path& file, const std::string& bytes)
{
    const double start = nowMs();
    const fs::path temp = file.parent_path() / ("." + file.filename().string() + ".floor");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            throw std::runtime_error("cannot write the floor file");
        done += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), file.c_str());
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
    return nowMs() - start;
}

} // namespace bench
