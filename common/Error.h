#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace talvir {

// The one failure the program reports to the user. The message is Windows-1251 text: one of
// four fixed wordings ("Cannot open file %s", "Cannot create file %s", "List index out of
// bounds (%d)", "'%s' is not a valid integer value"), so a message always reads the same
// whichever handler met the failure; or, for a file the program refuses to rewrite, the file's
// name and what is wrong with it. The detail, when there is one, says why (the system's
// reason, or what to do) and goes to the box's detailed text.
class TalvirError : public std::runtime_error {
public:
    explicit TalvirError(const std::string& message, std::string detail = {})
        : std::runtime_error(message), m_detail(std::move(detail))
    {
    }

    const std::string& detail() const { return m_detail; }

    static TalvirError cannotOpen(std::string_view name, std::string detail = {});
    static TalvirError cannotCreate(std::string_view name, std::string detail = {});
    static TalvirError listIndexOutOfBounds(long index);
    static TalvirError notAnInteger(std::string_view text);

private:
    std::string m_detail;
};

// A failure after a change was made: every file already holds it, or the next copy of the
// program to take the files' locks completes it from its journal; only a last step failed
// (adding the staged lines, putting a file in place, syncing the folder). The caller treats
// the change as done and reports this.
class LandedError : public TalvirError {
public:
    using TalvirError::TalvirError;

    // `name` is not finished yet: the next lock holder completes it.
    static LandedError unfinished(std::string_view name, std::string reason);
    // The folder's entries could not be synced after the renames: the change may not survive
    // a power loss.
    static LandedError notSynced(std::string_view folder, std::string reason);
};

// The system's reason for an error number in plain English words ("No space left on
// device"), the same whatever language the user's locale asks for.
std::string systemReason(int error);

} // namespace talvir
