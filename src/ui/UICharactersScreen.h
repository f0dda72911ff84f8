// The characters screen: one row per character beside the progress tree; an unlocked character is chosen here.
#pragma once

#include "ui/UIScreenTweened.h"
#include "ui/UICharacters.h"

#include "scene/EventFollowings.h"

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

#include <functional>
#include <memory>
#include <vector>

namespace grove {

class CharacterRowComponent;
class CharactersUnlockProgressComponent;
class ScrollView;
class TweenButton;
struct ScreenContext;

// Opened with the screen to return to as its data (a UIScreenTweened* or its handle). From OnEnter to OnExit it
// follows OnChangeCharacter (the chosen character has loaded: back to the opener 0.5 s later) and
// OnCharacterLoadFailed (the shown character stays: the core's choice goes back to it, a toast says so and the rows
// show it chosen again). The tree grows once the enter animation has ended; an unlocked character the player has
// not been shown yet keeps its locked row until the tree reaches it.
class UICharactersScreen : public UIScreenTweened {
public:
    static constexpr float BACK_DELAY = 0.5f;
    static constexpr const char* LOAD_FAILED_KEY = "CHARACTER_LOAD_FAILED";

    engine::ComponentHandle<TweenButton> backButton;
    engine::ComponentHandle<CharactersUnlockProgressComponent> progressComponent;
    std::vector<engine::ComponentHandle<CharacterRowComponent>> characterRows;
    std::shared_ptr<const UICharacters> charactersConfig;
    float progressTreeSpeed = 2.0f;
    std::vector<float> characterRowProgressLevels;
    float progressLastFill = 0.0f;
    engine::ComponentHandle<ScrollView> scrollView;
    // Lays the pieces out for an orientation (set by the builder).
    std::function<void(engine::ScreenOrientation)> layOut;

    void OnEnter(std::any data) override;
    void OnExit() override;
    void OnGainedFocus() override;
    void OnEnterAnimationCompleted() override;
    // A submit on the back button.
    void PerformBack() override;
    void UpdateOrientation(engine::ScreenOrientation orientation) override;

    void OnBackButtonPressed();
    void OnChangeCharacter(Character character);
    void CreateCharacterList();
    void AnimateProgress();
    std::vector<int> ExtractCharacterScores() const;
    float CalculatePlayersProgress(const std::vector<int>& characterUnlockScores) const;

    // The screen the back button returns to (null: the landing screen).
    UIScreenTweened* returnScreen() const { return returnTo_.get(); }
    CharacterRowComponent* row(Character character) const;

private:
    engine::Routine backLater();
    void revealReached();
    void loadFailed(Character character);

    EventFollowings entered_;
    engine::ComponentHandle<UIScreenTweened> returnTo_;
    engine::RoutineHandle back_;
    // The character the scene shows: taken on entering, moved by each finished load.
    Character shown_ = Character::None;
    bool listBuilt_ = false;
    bool progressPending_ = false;
};

// Its row of the screen table. Null without a canvas; without display data the rows stay empty and nothing is
// chosen.
UIScreenTweened* buildCharactersScreen(ScreenContext& context);

} // namespace grove
