// The floating "+N" texts that rise beside the chopper for every chopped log.
#pragma once

#include "scene/EventFollowings.h"
#include "ui/UICharacters.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/text/FontChain.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/RichText.h"
#include "game/GameTypes.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace grove {

// Texts are its children, reused once their animation has ended (an inactive child is free).
class ScoreTextContainer : public engine::Behaviour {
public:
    static constexpr int WARM_COUNT = 10;

    // Rest places (anchored positions in the container) for logs chopped on the left and on the right.
    glm::vec2 spawnLeftText{-380.0f, -120.0f};
    glm::vec2 spawnRightText{-120.0f, -120.0f};
    float step = 70.0f;
    float stayDelay = 0.3f;
    // The texts take the current character's bonus-points colour; `color` when there is no display data for it.
    std::shared_ptr<const UICharacters> characters;
    glm::vec4 color{1.0f, 0.86f, 0.3f, 1.0f};
    int fontSize = 80;
    const engine::text::FontChain* fonts = nullptr;
    engine::text::GlyphAtlas* glyphs = nullptr;

    // Starts one text; returns it (tests read it).
    engine::ui::RichText* AnimateScoreText(LogDirection direction, int score);

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::ui::RichText& take();
    engine::ui::RichText& make();
    glm::vec4 bonusColor();

    EventFollowings followings_;
    std::vector<engine::ComponentHandle<engine::ui::RichText>> texts_;
    bool colourFaultLogged_ = false;
};

} // namespace grove
