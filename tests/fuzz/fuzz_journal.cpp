// A journal that someone planted in Base meets a program start and a turn: whatever it says,
// nothing outside Base changes. The input is the journal's body; the target gives it a true
// checksum (a planted journal can have one) and puts each temporary's real device and inode
// where the body says DEV1 INO1 (Base's temporary of W2.Dat) or DEV2 INO2 (a temporary
// beside a file outside), and the scratch folder where it says ROOT, so that the fuzzer reaches
// journals that pass every other check.
#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "common/Error.h"
#include "common/Journal.h"
#include "common/LineFile.h"
#include "common/TextFiles.h"
#include "common/Transaction.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

using namespace talvir;
namespace fs = std::filesystem;
using talvir::fuzz::get;
using talvir::fuzz::put;

namespace {

const fs::path& scratch()
{
    static const fs::path dir = fuzz::scratchFolder("journal");
    return dir;
}

void replaceAll(std::string& text, std::string_view from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void identify(std::string& body, const fs::path& file, const char* device, const char* inode)
{
    struct stat st {};
    ::stat(file.c_str(), &st);
    replaceAll(body, device, std::to_string(st.st_dev));
    replaceAll(body, inode, std::to_string(st.st_ino));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path root = scratch();
    fs::remove_all(root);
    fs::create_directories(root / "Base");
    fs::create_directories(root / "outside");
    const fs::path victim = root / "outside" / "victim";
    const fs::path victimTemp = root / "outside" / ".victim.talvir-tmp-1";
    put(victim, "the user's own file\n");
    put(victimTemp, "planted\n");
    put(root / "Config.ini", "a=1\r\n");
    put(root / "Base" / "W2.Dat", "pool\r\n");
    put(root / "Base" / ".W2.Dat.talvir-tmp-1", "new pool\r\n");
    fs::create_symlink(victim, root / "Base" / "Link.Dat");

    std::string body(reinterpret_cast<const char*>(data), size);
    identify(body, root / "Base" / ".W2.Dat.talvir-tmp-1", "DEV1", "INO1");
    identify(body, victimTemp, "DEV2", "INO2");
    // Paths are hex in a journal: "ROOT" as hex (524f4f54) stands for the scratch folder too.
    replaceAll(body, "524f4f54", Journal::hex(root.string()));
    replaceAll(body, "ROOT", root.string());
    size_t entries = 0;
    for (size_t at = 0; at < body.size(); at = body.find('\n', at) + 1) {
        const std::string_view line = std::string_view(body).substr(at);
        entries += line.starts_with("rename\t") || line.starts_with("append\t") ||
                   line.starts_with("add\t");
        if (body.find('\n', at) == std::string::npos)
            break;
    }
    put(root / "Base" / ".talvir-journal-1", Journal::sealed(body, entries));

    const WorkDir dir(root);
    try {
        recoverFolder(dir, root / "Base");
        writeLines(dir, "Base\\W2.Dat", {"pool", "more"});
    } catch (const TalvirError&) {
        // Refused, naming the journal: fine, as long as nothing outside changed.
    }
    FUZZ_CHECK(get(victim) == "the user's own file\n");
    FUZZ_CHECK(get(victimTemp) == "planted\n");
    FUZZ_CHECK(get(root / "Config.ini") == "a=1\r\n");
    for (const auto& entry : fs::directory_iterator(root / "outside")) {
        const std::string name = entry.path().filename().string();
        FUZZ_CHECK(name == "victim" || name == ".victim.talvir-tmp-1");
    }
    return 0;
}
