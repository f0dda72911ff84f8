// Content reads: a value or a named error with its file and field, and the report a scene's assembly collects them in.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace grove {

// What is wrong with one piece of content. file is relative to the content folder ("data/ui/hud.json"); field
// names the place in it ("messages[2].awesomeness"), empty when the whole file is at fault.
struct ContentError {
    std::string file;
    std::string field;
    std::string problem;

    // "<file>: <field>: <problem>", or "<file>: <problem>" without a field.
    std::string text() const;
    // From a reader's message: the readers write "<file>: <field>: <problem>" and name the file by its last parts
    // ("hud.json", "data/ui/characters/x.json"). A message that names file (or its last part) first is split at
    // its next ": " into field and problem; any other message is the problem of file as a whole.
    static ContentError fromMessage(const std::string& file, std::string_view message);

    bool operator==(const ContentError&) const = default;
};

// Either the value read or the error that stopped the read, like a resource create's result. A failed result holds
// no value: the caller decides what goes without it.
template <class T> class ContentResult {
public:
    ContentResult(T value) : state_(std::move(value)) {}
    ContentResult(ContentError error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // Only when !ok().
    const ContentError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, ContentError> state_;
};

// Runs a reader that throws on bad content and turns what it throws into the result's error for file.
template <class Read>
auto readContent(const std::string& file, Read&& read) -> ContentResult<std::invoke_result_t<Read>> {
    try {
        return std::forward<Read>(read)();
    } catch (const std::exception& e) {
        return ContentError::fromMessage(file, e.what());
    }
}

// Every content problem met while a scene is assembled, each kept once with the pieces that went without it. The
// assembly logs them together when the scene is built; tests read them. Main thread only.
class LoadReport {
public:
    struct Problem {
        // What the scene lost or kept in a degraded form ("hud", "scoreboard", "sounds"), in the order reported.
        std::vector<std::string> pieces;
        ContentError error;

        bool cost(std::string_view piece) const;
    };

    // The same error again (another piece reading the same file) adds the piece to the problem already there.
    void add(std::string piece, ContentError error);
    const std::vector<Problem>& problems() const { return problems_; }
    bool empty() const { return problems_.empty(); }
    // The problems of one file.
    std::vector<Problem> about(std::string_view file) const;
    // Writes each problem not yet logged, once, as "<piece>[, <piece>...]: <file>: <field>: <problem>". Pieces added
    // to a problem after it was logged are not written again.
    void log(std::string_view tag);

private:
    std::vector<Problem> problems_;
    std::size_t logged_ = 0;
};

} // namespace grove
