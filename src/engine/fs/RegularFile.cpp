/*
 * Reads a file whole through one descriptor: open, check type and size, then read to the end. The
 * checks use the open descriptor, not the path, so they apply to the very file that is read even
 * if the path is replaced meanwhile. Each failure returns a fresh result with a status and reason,
 * and no partial text.
 */
#include "engine/fs/RegularFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

FileText failure(FileText::Status status, std::string error) {
    FileText result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

// Sole owner of a descriptor, closing it on every return path. Copying is disabled because two
// owners would close the same number twice; a negative value from a failed open is left alone.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

FileText readRegularFile(const std::string& path, std::size_t maxBytes) {
    const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        // Saved at once, since later library calls may overwrite errno.
        const int code = errno;
        if (code == ENOENT)
            return failure(FileText::Status::Missing, "no such file");
        // ENXIO is what opening a socket file reports on Linux, so it counts as not regular.
        return failure(code == ENXIO ? FileText::Status::NotRegular : FileText::Status::Failed,
                       std::string("cannot open: ") + std::strerror(code));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return failure(FileText::Status::Failed, std::string("cannot stat: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return failure(FileText::Status::NotRegular, "not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return failure(FileText::Status::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");

    FileText result;
    // The size is only a hint for the allocation; the loop stops at end of file, whatever fstat
    // reported.
    result.text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply repeated.
            if (errno == EINTR)
                continue;
            return failure(FileText::Status::Failed, std::string("cannot read: ") + std::strerror(errno));
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (result.text.size() + static_cast<std::size_t>(n) > maxBytes)
            return failure(FileText::Status::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
        result.text.append(buffer, static_cast<std::size_t>(n));
    }
    result.status = FileText::Status::Read;
    return result;
}

} // namespace engine
