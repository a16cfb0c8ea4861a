#pragma once

// The files the engine keeps beside a database file (its logon counts, its sequences'
// reservations) are its user's alone: opened with O_NOFOLLOW (never through a symbolic link),
// and used only when they are plain files of the process's own OS user, readable by no one
// else. Where the folder is writable by others, a file someone else made there under that name
// is left alone.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::catalog {

// Whether the open file is a plain file of this OS user; its mode is narrowed to 0600.
inline bool isPrivateFile(int fd)
{
    struct stat st = {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::fchmod(fd, 0600) == 0;
}

// Opens (and with create, makes) such a file: -1 where there is none, or where it is not one.
inline int openPrivateFile(const char *path, bool create)
{
    const int fd = ::open(path, O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd >= 0 && !isPrivateFile(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace engine::catalog
