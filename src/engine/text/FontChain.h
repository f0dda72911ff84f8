// Fonts in order of preference: each character is drawn with the first font that has it.
#pragma once

#include "engine/text/Font.h"

#include <memory>
#include <vector>

namespace engine::text {

class FontChain {
public:
    static constexpr const char* ERR_EMPTY = "Font chain needs at least one font";

    // Fonts are shared assets; the first one also gives the line metrics.
    explicit FontChain(std::vector<std::shared_ptr<const Font>> fonts);

    // Index of the first font with the character; 0 when none has it (it then shows the first font's .notdef).
    std::size_t fontFor(char32_t codepoint) const;
    const Font& font(std::size_t index) const { return *fonts_[index]; }
    std::size_t size() const { return fonts_.size(); }

private:
    std::vector<std::shared_ptr<const Font>> fonts_;
};

} // namespace engine::text
