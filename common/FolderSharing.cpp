/*
 * Widens the mode of a new file to match its parent folder's group-write and other-write bits. It
 * moves the file to the folder's group when needed. If either stat fails, nothing is changed.
 */
#include "common/FolderSharing.h"

#include "common/StorageCalls.h"

#include <sys/stat.h>
#include <unistd.h>

namespace talvir {

void shareLikeFolder(StorageCalls& calls, int fd, const std::filesystem::path& path)
{
    struct stat dir {};
    struct stat file {};
    if (!calls.statusOf(path.parent_path(), dir) || !calls.status(fd, path, file))
        return;
    // Only permission bits are compared, so the file-type bits never trigger changeMode.
    mode_t mode = file.st_mode & 07777;
    if (dir.st_mode & S_IWGRP) {
        if (file.st_gid != dir.st_gid)
            calls.changeOwner(fd, path, static_cast<uid_t>(-1), dir.st_gid);
        mode |= S_IRGRP | S_IWGRP;
    }
    if ((dir.st_mode & S_IWOTH) && !(dir.st_mode & S_ISVTX))
        mode |= S_IROTH | S_IWOTH;
    if (mode != (file.st_mode & 07777))
        calls.changeMode(fd, path, mode);
}

} // namespace talvir
