// libFuzzer target: any bytes as prefs.json are loaded (or kept aside as damaged), read, changed and saved, never a
// crash, a hang or undefined behaviour. Through a real file, as the game reads it.
#include "engine/prefs/PlayerPrefs.h"

#include "engine/log/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        std::string pattern = (std::filesystem::temp_directory_path() / "grove-prefs-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] { std::filesystem::remove_all(dir); });
        return std::filesystem::path(pattern);
    }();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    std::ofstream(dir / engine::PlayerPrefs::FILE_NAME, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::PlayerPrefs prefs(dir.string());
    for (const char* key : {"accessibility.reducedFlashing", "lang", "music", "fuzz"}) {
        prefs.getString(key);
        prefs.getInt(key);
        prefs.getFloat(key);
    }
    prefs.setInt("fuzz", 1);
    prefs.save();
    engine::PlayerPrefs again(dir.string());
    if (again.getInt("fuzz") != 1)
        __builtin_trap();
    return 0;
}
