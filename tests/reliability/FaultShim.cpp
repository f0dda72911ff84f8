// An LD_PRELOAD library that makes file writes under one folder fail or hang, for the I/O fault campaign and the
// quit tests when no small tmpfs can be mounted (not root).
//
//   GROVE_FAULT_DIR     only files under this folder are touched (required)
//   GROVE_FAULT_MODE    enospc (default), eio, or hang (the call never returns)
//   GROVE_FAULT_OPS     which calls fail: any of write,fsync,rename (default: all three)
//   GROVE_FAULT_SWITCH  when set, faults happen only while this file exists, so a test can fill and free the disk
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Config {
    std::string dir;
    int error = ENOSPC;
    bool hang = false;
    bool write = true, fsync = true, rename = true;
    std::string switchFile;
};

const Config& config() {
    static const Config c = [] {
        Config c;
        if (const char* d = std::getenv("GROVE_FAULT_DIR"))
            c.dir = d;
        if (const char* m = std::getenv("GROVE_FAULT_MODE")) {
            c.hang = std::strcmp(m, "hang") == 0;
            c.error = std::strcmp(m, "eio") == 0 ? EIO : ENOSPC;
        }
        if (const char* ops = std::getenv("GROVE_FAULT_OPS")) {
            const std::string o = ops;
            c.write = o.find("write") != std::string::npos;
            c.fsync = o.find("fsync") != std::string::npos;
            c.rename = o.find("rename") != std::string::npos;
        }
        if (const char* s = std::getenv("GROVE_FAULT_SWITCH"))
            c.switchFile = s;
        return c;
    }();
    return c;
}

bool active() {
    const Config& c = config();
    if (c.dir.empty())
        return false;
    struct stat st {};
    return c.switchFile.empty() || ::stat(c.switchFile.c_str(), &st) == 0;
}

bool underDir(const std::string& path) {
    const std::string& dir = config().dir;
    return path.compare(0, dir.size(), dir) == 0;
}

bool fdUnderDir(int fd) {
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return underDir(target);
}

// Fails the call (or never returns from it); -1 with errno set.
int fault() {
    if (config().hang)
        for (;;)
            ::pause();
    errno = config().error;
    return -1;
}

template <class F> F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t count) {
    static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (config().write && fd > 2 && active() && fdUnderDir(fd))
        return fault();
    return real(fd, buf, count);
}

int fsync(int fd) {
    static auto real = next<int (*)(int)>("fsync");
    if (config().fsync && active() && fdUnderDir(fd))
        return fault();
    return real(fd);
}

int rename(const char* from, const char* to) {
    static auto real = next<int (*)(const char*, const char*)>("rename");
    if (config().rename && active() && underDir(to))
        return fault();
    return real(from, to);
}

} // extern "C"
