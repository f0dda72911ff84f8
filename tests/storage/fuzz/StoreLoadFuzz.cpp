// libFuzzer target for the store load path beyond the codec: any bytes as a store file are loaded (or kept aside
// as damaged) by a real store on disk, read, changed, saved and loaded again, never a crash, a hang or a lost
// change. The first byte picks a plain or an encrypted store (the codec target covers decryption itself).
#include "storage/Storage2.h"

#include "fuzz/FuzzMainQueue.h"

#include "engine/log/Log.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

using grove::fuzz::MainQueue;

std::unique_ptr<grove::Storage2> open(const std::optional<std::string>& password, MainQueue& main) {
    auto store = std::make_unique<grove::Storage2>("fuzz", password, false);
    bool done = false;
    grove::Storage2::masterInit({{"fuzz", store.get()}}, false, false, [&] { done = true; });
    main.settle();
    if (!done || !store->isInited())
        std::abort();
    return store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        std::string pattern = (fs::temp_directory_path() / "grove-store-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] { fs::remove_all(dir); });
        grove::Storage2::setEnvironment({pattern, false, false, nullptr});
        return fs::path(pattern);
    }();
    static MainQueue main;
    if (size < 1)
        return 0;
    fs::remove_all(dir);
    fs::create_directory(dir);
    std::ofstream(dir / "st_fuzz", std::ios::binary)
        .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    const std::optional<std::string> password =
        data[0] % 2 ? std::optional<std::string>("fuzz password") : std::nullopt;
    {
        auto store = open(password, main);
        for (const char* key : {"ts", "bs", "c", "snd"}) {
            store->get(key, grove::Storage2::Value());
            try {
                store->get(key, std::int64_t{0});
            } catch (const grove::InvalidCastError&) { // a value of another kind, as documented
            }
        }
        store->set("fuzz", 1);
        store->commit();
        main.settle();
    }
    if (open(password, main)->get("fuzz", 0) != 1)
        std::abort();
    return 0;
}
