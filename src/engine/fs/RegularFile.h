// Whole-file reads of outside files that can neither hang nor swallow the disk: only regular files are read,
// up to a size cap.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct FileText {
    enum class Status {
        Read,
        // Nothing under the path.
        Missing,
        // A directory, FIFO, socket or device (also through a symbolic link): never opened for reading in a
        // way that could block.
        NotRegular,
        TooLarge,
        Failed
    };
    Status status = Status::Failed;
    std::string text;
    // Why it was not read (without the path, which may hold a player id).
    std::string error;

    bool ok() const { return status == Status::Read; }
};

// Opens with O_NONBLOCK (a FIFO without a writer would block a plain open forever), checks with fstat that
// it is a regular file of at most maxBytes, then reads it whole.
FileText readRegularFile(const std::string& path, std::size_t maxBytes);

} // namespace engine
