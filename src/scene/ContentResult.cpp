/*
 * Turns the messages of content readers into structured errors and gathers them for a scene.
 * fromMessage splits a message into file, field and problem; LoadReport merges equal errors, and
 * log writes those it has not written before.
 */
#include "scene/ContentResult.h"

#include "engine/log/Log.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace grove {

std::string ContentError::text() const {
    if (field.empty())
        return file + ": " + problem;
    return file + ": " + field + ": " + problem;
}

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
    // The size test comes first because the unsigned subtraction would wrap around for a tail
    // longer than s.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

} // namespace

// For the file "data/ui/hud.json", the message "hud.json: messages[2].sprite: missing" gives that
// full path, the field "messages[2].sprite" and the problem "missing".
ContentError ContentError::fromMessage(const std::string& file, std::string_view message) {
    const auto colon = message.find(": ");
    const std::string_view head = message.substr(0, colon);
    // A reader names the file as it knows it: the whole path, a trailing part ("hud.json") or, for a file that
    // another one points at, that file ("data/ui/characters/x.json").
    if (colon == std::string_view::npos || head.find(' ') != std::string_view::npos || !endsWith(head, ".json"))
        return {file, "", std::string(message)};
    std::string named(head);
    // The added slash compares whole path parts, so "myhud.json" is not taken for "hud.json". A
    // name that matches in none of these ways is kept, since the fault then lies in another file.
    if (file == head || endsWith(file, "/" + std::string(head)) || endsWith(head, "/" + file))
        named = file;
    const std::string_view rest = message.substr(colon + 2);
    const auto next = rest.find(": ");
    // A field is one word of the record's names ("messages[2].sprite"), never a sentence.
    if (next == std::string_view::npos || rest.substr(0, next).find(' ') != std::string_view::npos)
        return {named, "", std::string(rest)};
    return {named, std::string(rest.substr(0, next)), std::string(rest.substr(next + 2))};
}

bool LoadReport::Problem::cost(std::string_view piece) const {
    return std::find(pieces.begin(), pieces.end(), piece) != pieces.end();
}

void LoadReport::add(std::string piece, ContentError error) {
    // Errors are equal only when file, field and problem all match.
    const auto known =
        std::find_if(problems_.begin(), problems_.end(), [&](const Problem& p) { return p.error == error; });
    if (known == problems_.end())
        problems_.push_back({{std::move(piece)}, std::move(error)});
    else if (!known->cost(piece))
        known->pieces.push_back(std::move(piece));
}

std::vector<LoadReport::Problem> LoadReport::about(std::string_view file) const {
    std::vector<Problem> out;
    for (const auto& p : problems_)
        if (p.error.file == file)
            out.push_back(p);
    return out;
}

void LoadReport::log(std::string_view tag) {
    // Resuming at logged_ works because problems are only ever appended, never removed or
    // reordered.
    for (; logged_ < problems_.size(); ++logged_) {
        const auto& p = problems_[logged_];
        engine::Log::error(tag, "{}: {}", fmt::join(p.pieces, ", "), p.error.text());
    }
}

} // namespace grove
