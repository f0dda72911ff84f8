// The small markup of UI texts: <color=#rrggbb[aa]> ... </color> and inline sprites <sprite=N>.
#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// A stretch of one line: text in one colour (none: the label's colour), or one inline sprite.
struct RichRun {
    std::string text;
    std::optional<glm::vec4> color;
    int sprite = -1; // >= 0: an inline sprite of the text's sprite set, text empty
    bool operator==(const RichRun&) const = default;
};

struct RichLine {
    std::vector<RichRun> runs;
};

// Splits at newlines and tags. Unknown or malformed tags stay as literal text; a stray </color> is ignored.
std::vector<RichLine> parseRichText(std::string_view text);
// The same into lines, reusing its lines, runs and run texts: a text that keeps its shape (a score counting up)
// parses again without allocating.
void parseRichText(std::string_view text, std::vector<RichLine>& lines);
// True when the text holds a tag parseRichText understands.
bool hasRichTags(std::string_view text);

} // namespace engine::ui
