// The rating picture at the end of a well-chopped group ("Good" ... "Godlike"), sliding in from the left with a
// bounce and out to the right.
#pragma once

#include "scene/EventFollowings.h"
#include "ui/GameModeInterface.h"
#include "ui/HudConfig.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace grove {

class PlayerStats;

// The rating display's forced flag, one per scene (world.services().get<ForcedRating>()): set for a group marked to
// be rated Amazing whatever its count; the next rating clears it.
struct ForcedRating {
    bool forceEpic = false;
};

class HitMessage : public engine::Behaviour {
public:
    static constexpr float SHOW_WAIT = 0.5f;
    static constexpr float SLIDE_IN = 0.6f;
    static constexpr float SLIDE_OUT = 0.4f;
    static constexpr float EXTRA_DELAY_PER_MULTIPLIER = 0.35f;
    static constexpr float RELEASE_DELAY = 0.1f;

    std::vector<HitMessageType> messages;
    // The picture of each row's region.
    std::map<std::string, UISprite> sprites;
    engine::ComponentHandle<engine::ui::Image> image;
    engine::ComponentHandle<engine::ui::RectTransform> canvasRT;
    PlayerStats* playerStats = nullptr;
    float messageDelay = 2.0f;
    float initAnchorPosX = 175.0f;
    // When set, the rating also feeds the run: its bonus points, the spawner's extra delay and the release of
    // the next group once the message has gone. Off while another part of the scene releases the groups.
    bool drivesRun = true;

    bool messageShown() const { return messageShown_; }
    Awesomeness lastRating() const { return lastRating_; }
    // The rating a group end of `count` centre hits earns at `multiplier`, and the region of its picture.
    std::pair<Awesomeness, std::string> rate(int count, int multiplier) const;

    void OnLogGroupEnd(LogDirection direction, int count);

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    void show(Awesomeness rating);
    void hidden();

    EventFollowings followings_;
    engine::TweenRef sequence_;
    bool messageShown_ = false;
    Awesomeness lastRating_ = Awesomeness::Good;
};

} // namespace grove
