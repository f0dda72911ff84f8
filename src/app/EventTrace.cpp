/*
 * Turns engine, gameplay and screen events into JSON lines in a file. The constructor opens the
 * file and subscribes one handler per event; a handler starts an object with line(), adds its own
 * fields and passes it to write(). A log group's end is the exception: it is parked in group_
 * until the next written line, the next group end, the end of the frame or destruction, so that a
 * rating given in the meantime can join it. All output ends in writeLine(), which closes the file
 * for good on the first failure.
 */
#include "app/EventTrace.h"

#include "scene/EventsController.h"
#include "scene/NavigationController.h"
#include "scene/VellScene.h"
#include "startup/SceneTransitioner.h"
#include "ui/CharacterStateLockedPanel.h"
#include "ui/UIGameOverScreen.h"
#include "ui/UIScreenBase.h"
#include "ui/UIScreenManagerBase.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/GCore.h"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>

namespace grove {
namespace {

constexpr const char* TAG = "trace";

// The trace's own names: stable whatever the enums are called.
const char* sideName(LogDirection d) {
    // Any direction other than Right is written as "left".
    return d == LogDirection::Right ? "right" : "left";
}

const char* modeName(GameMode m) {
    switch (m) {
    case GameMode::Rage:
        return "rage";
    case GameMode::God:
        return "god";
    default:
        return "normal";
    }
}

// Values without a case of their own, including ones added to the enum later, come out as "good".
const char* ratingName(Awesomeness a) {
    switch (a) {
    case Awesomeness::Fantastc:
        return "fantastic";
    case Awesomeness::Amazing:
        return "amazing";
    case Awesomeness::Epic:
        return "epic";
    case Awesomeness::Godlike:
        return "godlike";
    default:
        return "good";
    }
}

// GameSession builds the trace before it first asks for the core, so callers must cope with null
// here.
GCore* liveCore() {
    return GCore::hasInstance() ? &GCore::get() : nullptr;
}

} // namespace

EventTrace::EventTrace(engine::Engine& engine, const std::filesystem::path& path) : engine_(engine), path_(path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_)
        throw EventTraceError(fmt::format("--events-out: cannot write '{}': {}", path.string(), std::strerror(errno)));
    // Hooked only once the file is open: when a constructor throws, the destructor does not run,
    // and nothing would take the hook out again.
    engine_.addHook(*this);

    using EC = EventsController;
    subscriptions_.push_back(EC::OnGameStart.subscribe([this] { write(line("start")); }));
    subscriptions_.push_back(EC::OnLogHit.subscribe([this](LogDirection side, int points) {
        auto l = line("chop");
        l["side"] = sideName(side);
        const GCore* core = liveCore();
        l["centred"] = core && core->lastHitCentred();
        l["points"] = points;
        write(l);
    }));
    // An earlier group end still waiting is written first, or the assignment would overwrite it
    // when two groups end in one frame. The rating count is noted now so that flushGroup() can
    // tell whether a new rating came after.
    subscriptions_.push_back(EC::OnLogGroupEnd.subscribe([this](LogDirection side, int centred) {
        flushGroup();
        const GCore* core = liveCore();
        group_ = PendingGroup{engine_.world().clock().frameCount(), side, centred, core ? core->ratingsGiven() : 0};
    }));
    subscriptions_.push_back(EC::OnGameplayModeChange.subscribe([this](GameMode mode) {
        auto l = line("mode");
        l["mode"] = modeName(mode);
        write(l);
    }));
    subscriptions_.push_back(EC::OnPreGameOver.subscribe([this](const std::string& message) {
        auto l = line("loss");
        l["reason"] = message;
        write(l);
    }));
    subscriptions_.push_back(UIGameOverScreen::OnCountUpEnded.subscribe([this](int score) {
        auto l = line("countup");
        l["score"] = score;
        write(l);
    }));
    // Subscribes one handler shape to several events. The inner lambda copies this and phase, so
    // it outlives this local helper; phase is kept as a bare pointer and must be a string literal
    // or live as long.
    const auto character = [this](engine::Event<Character>& event, const char* phase) {
        subscriptions_.push_back(event.subscribe([this, phase](Character c) {
            auto l = line("character");
            l["character"] = static_cast<int>(c);
            l["phase"] = phase;
            write(l);
        }));
    };
    character(EC::OnPreChangeCharacter, "chosen");
    character(EC::OnChangeCharacter, "loaded");
    character(EC::OnCharacterLoadFailed, "failed");
    subscriptions_.push_back(UIGameOverScreen::OnBonusVideoEnded.subscribe([this](bool completed) {
        auto l = line("video");
        l["for"] = "bonus";
        l["completed"] = completed;
        write(l);
    }));
    subscriptions_.push_back(
        CharacterStateLockedPanel::OnUnlockVideoEnded.subscribe([this](Character c, bool completed) {
            auto l = line("video");
            l["for"] = "unlock";
            l["character"] = static_cast<int>(c);
            l["completed"] = completed;
            write(l);
        }));

    const auto screen = [this](UIScreenManagerBase::OnScreenEvent& event, const char* phase) {
        subscriptions_.push_back(event.subscribe([this, phase](UIScreenBase* s) {
            auto l = line("screen");
            l["screen"] = s ? s->gameObject().name() : std::string();
            l["phase"] = phase;
            write(l);
        }));
    };
    screen(UIScreenManagerBase::OnOpenScreenAnimationStarted, "opening");
    screen(UIScreenManagerBase::OnOpenScreenAnimationEnded, "opened");
    screen(UIScreenManagerBase::OnCloseScreenAnimationStarted, "closing");
    screen(UIScreenManagerBase::OnCloseScreenAnimationEnded, "closed");
    subscriptions_.push_back(UIScreenManagerBase::OnScreenFocusChanged.subscribe([this](UIScreenBase* s, bool gained) {
        auto l = line("focus");
        l["screen"] = s ? s->gameObject().name() : std::string();
        l["phase"] = gained ? "gained" : "lost";
        write(l);
    }));
    subscriptions_.push_back(NavigationController::OnSelectedObjectChanged.subscribe(
        [this](engine::ObjectHandle, engine::ObjectHandle current) {
            auto l = line("select");
            // Null when nothing is selected any more; the line is still written, with empty object
            // and screen names.
            const engine::GameObject* object = current.get();
            l["object"] = object ? object->name() : std::string();
            const auto* owner = object ? object->getComponentInParent<UIScreenBase>() : nullptr;
            l["screen"] = owner ? owner->gameObject().name() : std::string();
            write(l);
        }));
    subscriptions_.push_back(
        SceneTransitioner::OnTransition.subscribe([this](const std::string& scene, const std::string& phase) {
            auto l = line("transition");
            l["scene"] = scene;
            l["phase"] = phase;
            write(l);
        }));
}

// Subscriptions go first so no handler can run during teardown. The waiting group is then written
// while the file is still open; GameSession destroys the trace before it resets the core, so the
// rating can still be read.
EventTrace::~EventTrace() {
    subscriptions_.clear();
    flushGroup();
    engine_.removeHook(*this);
    if (file_)
        std::fclose(file_);
}

void EventTrace::runEnded(const VellRunResult& result) {
    auto l = line("end");
    l["score"] = result.score;
    l["total"] = result.total;
    const GCore* core = liveCore();
    l["best"] = core ? core->getBestRun() : 0;
    write(l);
}

// The ordered JSON type keeps insertion order, so each line begins with frame and event, followed
// by the caller's fields.
nlohmann::ordered_json EventTrace::line(const char* event) const {
    nlohmann::ordered_json l;
    l["frame"] = engine_.world().clock().frameCount();
    l["event"] = event;
    return l;
}

void EventTrace::write(const nlohmann::ordered_json& l) {
    // Lines keep the order of the moments: a group end still waiting for its rating goes first.
    flushGroup();
    writeLine(l);
}

void EventTrace::writeLine(const nlohmann::ordered_json& l) {
    if (!file_)
        return;
    try {
        // Indent -1 keeps the object on one line, and the replace handler swaps invalid UTF-8 for
        // a replacement character where the default would throw.
        std::string text = l.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        text += '\n';
        // fputs may only fill the buffer, so the flush is part of the success test: a full disk
        // can show up there first.
        if (std::fputs(text.c_str(), file_) >= 0 && std::fflush(file_) == 0)
            return;
        engine::Log::error(TAG, "writing the event trace to '{}' failed: {}; it stops here", path_.string(),
                           std::strerror(errno));
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "the event trace stops: {}", e.what());
    }
    // Reached only after a failure. The null file_ makes later calls return early, which is why
    // the error is logged once, and stops the destructor from closing the file twice.
    std::fclose(file_);
    file_ = nullptr;
}

void EventTrace::flushGroup() {
    if (!group_)
        return;
    const PendingGroup g = *group_;
    group_.reset();
    nlohmann::ordered_json l;
    // The frame in which the group ended, not the current one that line() would give.
    l["frame"] = g.frame;
    l["event"] = "group";
    l["side"] = sideName(g.side);
    l["centred"] = g.centred;
    // With 4 ratings noted at the group's end, a count of 5 now adds the latest rating; a count
    // still at 4 leaves the key out.
    if (const GCore* core = liveCore(); core && core->ratingsGiven() > g.ratingsBefore)
        l["rating"] = ratingName(core->lastRating());
    writeLine(l);
}

} // namespace grove
