// Whole-file replacement that a crash or power cut can never leave half written.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    // Replaces the file at path with data: a temporary file in the same directory is written, flushed
    // and synced, renamed over the old one, and the directory is synced. A crash at any moment leaves
    // either the old or the new content under path. On failure the old file is untouched, no
    // temporary is left behind, false is returned and error (when given) says why
    // (without the path, which may hold a player id).
    static bool write(const std::string& path, std::string_view data, std::string* error = nullptr);

    // Removes temporaries that a killed writer of path left behind. Temporaries of a writer that is
    // still running are kept.
    static void removeStaleTemporaries(const std::string& path);

    // Renames the file at path to path + ".bad-" + a UTC time stamp (and "-N" when that name is
    // taken), so that a damaged file is kept for inspection instead of being overwritten. Returns the
    // new name, or an empty text (error set) when the rename failed.
    static std::string keepAside(const std::string& path, std::string* error = nullptr);

    // The directory part of path ("." when it has none).
    static std::string directoryOf(const std::string& path);
};

} // namespace engine
