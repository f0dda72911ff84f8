/*
 * Replaces files by writing a sibling temporary and renaming it over the target, because a rename
 * within one directory swaps the content in a single step. write() puts its process id into the
 * temporary's name, and removeStaleTemporaries() reads that id back to tell a dead writer's
 * leftovers from a running one's. keepAside() uses the same rename to move a damaged file out of
 * the way.
 */
#include "engine/fs/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Temporaries are named path + ".tmp" + pid + "-" + counter so that their writer can be recognised.
constexpr std::string_view TEMP_MARK = ".tmp";

bool writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    // One write() may take only part of the data, so the loop moves on by what was accepted; a
    // signal before any byte was written (EINTR) just repeats the call.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void setError(std::string* error, const std::string& what, int code) {
    if (error)
        *error = what + ": " + std::strerror(code);
}

} // namespace

std::string AtomicFile::directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool AtomicFile::write(const std::string& path, std::string_view data, std::string* error) {
    static std::atomic<unsigned> counter{0};
    const std::string temp =
        path + std::string(TEMP_MARK) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // O_EXCL makes an existing file of that name an error instead of writing into it, and the
    // counter keeps two writes in one process apart.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, "cannot create a temporary file", errno);
        return false;
    }
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    // close() may overwrite errno, so the cause of a failed write or sync is saved before it.
    const int writeErrno = errno;
    // close() stands first in the condition so that it runs after a failed write too; its own
    // error counts as a failure because it can report lost data.
    if (::close(fd) != 0 || !written) {
        setError(error, "cannot write the temporary file", written ? errno : writeErrno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        setError(error, "cannot rename the temporary file", errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is durable only once the directory entry is on disk.
    const int dirFd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::string AtomicFile::keepAside(const std::string& path, std::string* error) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    const std::string base = path + ".bad-" + stamp;
    std::string target = base;
    struct stat st {};
    // lstat() does not follow links, so even a dangling link counts as a taken name. The names
    // tried are base, base-1, base-2 and so on.
    for (int i = 1; ::lstat(target.c_str(), &st) == 0; ++i)
        target = base + "-" + std::to_string(i);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        setError(error, "cannot rename the file aside", errno);
        return {};
    }
    return target;
}

void AtomicFile::removeStaleTemporaries(const std::string& path) {
    const std::string dirName = directoryOf(path);
    const std::string prefix = fileNameOf(path) + std::string(TEMP_MARK);
    DIR* dir = ::opendir(dirName.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        // Only digits, a dash and digits may follow the mark: "123-4" goes on, while "-4", "123"
        // and "12x-4" belong to something else and stay.
        if (dash == std::string::npos || dash == 0 || rest.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        // Signal 0 delivers nothing and only tests whether the process exists. ESRCH alone proves
        // it gone; EPERM means it runs under another user, so its file is kept.
        const bool writerGone = pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        if (writerGone)
            ::unlink((dirName + "/" + name).c_str());
    }
    ::closedir(dir);
}

} // namespace engine
