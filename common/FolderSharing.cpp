#include "common/FolderSharing.h"

#include <sys/stat.h>
#include <unistd.h>

namespace talvir {

void shareLikeFolder(int fd, const std::filesystem::path& folder)
{
    struct stat dir {};
    struct stat file {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0 || ::fstat(fd, &file) != 0)
        return;
    mode_t mode = file.st_mode & 07777;
    if (dir.st_mode & S_IWGRP) {
        if (file.st_gid != dir.st_gid) {
            [[maybe_unused]] const int owned = ::fchown(fd, static_cast<uid_t>(-1), dir.st_gid);
        }
        mode |= S_IRGRP | S_IWGRP;
    }
    if ((dir.st_mode & S_IWOTH) && !(dir.st_mode & S_ISVTX))
        mode |= S_IROTH | S_IWOTH;
    if (mode != (file.st_mode & 07777))
        ::fchmod(fd, mode);
}

} // namespace talvir
