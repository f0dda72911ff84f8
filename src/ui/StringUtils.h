// Text helpers of the screens: the localised text of a key and the Chinese-locale test.
#pragma once

#include <string>
#include <string_view>

namespace engine::locale {
class Localization;
}

namespace grove {

// Both read the localisation they are given (the scene's), never a process-wide one.
struct StringUtils {
    // The text of `code` in the current language; `code` itself when there is none or it is empty.
    // Right-to-left preparation is not done: no such language ships.
    static std::string Localize(const engine::locale::Localization& texts, std::string_view code);
    // True when the current language name contains "chinese", the region is "cn", or the language code is one of
    // "zh-cn", "zh-tw", "zh-hk", "zh-sg" (all compared in lower case; empty values never match).
    static bool IsLocaleChinese(const engine::locale::Localization& texts);
};

} // namespace grove
