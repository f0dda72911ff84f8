/*
 * Splits a text into lines of runs, each run being either text in one colour or one inline sprite.
 * A single scan copies characters into the open run; a recognised tag or a newline closes it.
 * parseTag() alone decides what counts as a tag, for the parser and for hasRichTags(), so the two
 * agree on whether a text is tagged. Parsing into an existing vector overwrites its lines and runs
 * in place and trims what is left over.
 */
#include "engine/ui/RichTextMarkup.h"

#include <charconv>

namespace engine::ui {
namespace {

std::optional<glm::vec4> parseColor(std::string_view hex) {
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9))
        return std::nullopt;
    glm::vec4 c(1.0f);
    // Seven characters give three channels, nine give four; without the fourth, alpha stays 1.
    // "#ff8000" becomes about (1, 0.5, 0, 1).
    for (std::size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
        unsigned v = 0;
        const char* b = hex.data() + 1 + i * 2;
        const auto [p, ec] = std::from_chars(b, b + 2, v, 16);
        // Both digits must be consumed: in "1g" the conversion succeeds after one character, and
        // the end pointer gives it away.
        if (ec != std::errc() || p != b + 2)
            return std::nullopt;
        c[static_cast<int>(i)] = static_cast<float>(v) / 255.0f;
    }
    return c;
}

enum class Tag { None, Color, EndColor, Sprite };
struct Parsed {
    Tag tag = Tag::None;
    glm::vec4 color{1.0f};
    int sprite = -1;
};

// Yields Tag::None for anything malformed, such as "sprite=3x" or "sprite=-1", and the caller then
// keeps the text as written.
Parsed parseTag(std::string_view body) {
    Parsed t;
    if (body == "/color") {
        t.tag = Tag::EndColor;
    } else if (body.rfind("color=", 0) == 0) {
        if (auto c = parseColor(body.substr(6))) {
            t.tag = Tag::Color;
            t.color = *c;
        }
    } else if (body.rfind("sprite=", 0) == 0) {
        const std::string_view n = body.substr(7);
        int v = -1;
        const auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
        if (!n.empty() && ec == std::errc() && p == n.data() + n.size() && v >= 0) {
            t.tag = Tag::Sprite;
            t.sprite = v;
        }
    }
    return t;
}

} // namespace

std::vector<RichLine> parseRichText(std::string_view text) {
    std::vector<RichLine> lines;
    parseRichText(text, lines);
    return lines;
}

void parseRichText(std::string_view text, std::vector<RichLine>& lines) {
    // The colour stack is kept between calls (one per thread; parsing calls nothing else).
    static thread_local std::vector<glm::vec4> colors;
    colors.clear();
    // Even an empty text has one line, which the layout's height calculation relies on.
    if (lines.empty())
        lines.emplace_back();
    std::size_t lineCount = 1, runCount = 0;
    RichRun* open = nullptr; // the text run being filled; closed by a tag or a newline
    // Clears all fields of a reused run. It may also grow the vector and move its runs, so a
    // pointer to an earlier run must be dropped or reassigned when this is called.
    auto nextRun = [&]() -> RichRun& {
        auto& runs = lines[lineCount - 1].runs;
        if (runCount == runs.size())
            runs.emplace_back();
        RichRun& r = runs[runCount++];
        r.text.clear();
        r.color.reset();
        r.sprite = -1;
        return r;
    };
    auto endLine = [&] { lines[lineCount - 1].runs.resize(runCount); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            // The colour stack is left alone, so a colour continues on the next line until its end
            // tag.
            open = nullptr;
            endLine();
            if (++lineCount > lines.size())
                lines.emplace_back();
            runCount = 0;
            continue;
        }
        if (c == '\r')
            continue;
        if (c == '<') {
            // If this is no tag, only the '<' is taken literally and the scan goes on behind it.
            // In "a < b <color=#ff0000>" the first '<' fails and the second is still found.
            const auto close = text.find('>', i);
            if (close != std::string_view::npos) {
                const Parsed t = parseTag(text.substr(i + 1, close - i - 1));
                if (t.tag != Tag::None) {
                    open = nullptr;
                    if (t.tag == Tag::Color)
                        colors.push_back(t.color);
                    else if (t.tag == Tag::EndColor && !colors.empty())
                        colors.pop_back();
                    else if (t.tag == Tag::Sprite)
                        nextRun().sprite = t.sprite;
                    i = close;
                    continue;
                }
            }
        }
        if (!open) {
            open = &nextRun();
            if (!colors.empty())
                open->color = colors.back();
        }
        open->text += c;
    }
    endLine();
    lines.resize(lineCount);
}

// Tries each '<' just as the parser does; a stray end tag counts as a tag too.
bool hasRichTags(std::string_view text) {
    for (std::size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
        const auto close = text.find('>', i);
        // With no '>' after this '<', no later one can be closed either.
        if (close == std::string_view::npos)
            return false;
        if (parseTag(text.substr(i + 1, close - i - 1)).tag != Tag::None)
            return true;
    }
    return false;
}

} // namespace engine::ui
