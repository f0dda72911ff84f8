// Checks a baked content directory as the game would load it and lists every problem found.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace grove::baker {

// Fonts the baker writes and the locale each covers (every locale but Chinese uses the display face).
inline constexpr const char* DISPLAY_FONT = "fonts/display.ttf";
inline constexpr const char* CJK_FONT = "fonts/cjk.otf";
inline constexpr const char* CJK_LOCALE = "zh-cn";

class ContentChecker {
public:
    explicit ContentChecker(std::filesystem::path contentDir);

    // Every problem, each naming its file (relative to the content directory) and field; empty when clean.
    std::vector<std::string> check() const;

private:
    void checkData(std::vector<std::string>& problems) const;
    void checkAtlases(std::vector<std::string>& problems) const;
    void checkSoundGroups(std::vector<std::string>& problems) const;
    void checkLocales(std::vector<std::string>& problems) const;
    void checkSpriteReferences(std::vector<std::string>& problems) const;
    void checkSkeletons(std::vector<std::string>& problems) const;
    void checkCharacters(std::vector<std::string>& problems) const;
    void checkCharacterEffects(const std::string& rel, std::vector<std::string>& problems) const;

    std::filesystem::path dir_;
};

} // namespace grove::baker
