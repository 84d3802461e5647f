#pragma once

#include <filesystem>

namespace talvir {

class StorageCalls;

// A file this program creates takes its sharing from the folder it is made in: in a folder
// that its group may write, the file joins the folder's group and its group may read and write
// it; in a folder that everyone may write (and that is not sticky), everyone may. So every user
// who may write a shared working directory may write and lock what another user's copy made.
// `fd` is the new file `path`, open. A failure is ignored: the file then keeps what the umask
// gave it, as before.
void shareLikeFolder(StorageCalls& calls, int fd, const std::filesystem::path& path);

} // namespace talvir
