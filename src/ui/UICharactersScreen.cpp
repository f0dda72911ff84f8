/*
 * Shows the characters as rows beside a growing tree, and goes back a short while after one is
 * chosen. OnEnter remembers where to return, fills the rows, follows the change and load-failure
 * events and lets the tree grow to a fill worked out from the rows' scores; unlocks are revealed
 * from the fill reached. shown_ holds the character to fall back to when a load fails. OnExit ends
 * the subscriptions, the delayed return and the growth. buildCharactersScreen assembles the object
 * tree and sets the handles these methods use.
 */
#include "ui/UICharactersScreen.h"

#include "ui/CharacterGlowRotator.h"
#include "ui/CharacterRowComponent.h"
#include "ui/CharacterStateLockedPanel.h"
#include "ui/CharacterStateUnlockedPanel.h"
#include "ui/CharactersUnlockProgressComponent.h"
#include "ui/FitToParent.h"
#include "ui/MenuKit.h"
#include "ui/ScreenParts.h"
#include "ui/ScreenTable.h"
#include "ui/ScrollView.h"
#include "ui/TweenButton.h"
#include "ui/UILandingScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UIToastController.h"
#include "ui/UiResources.h"

#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"
#include "startup/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"

#include <fmt/format.h>

#include <algorithm>

namespace grove {
namespace {

constexpr const char* TAG = "UICharactersScreen";

// Accepts a pointer or a handle. any_cast needs the exact type, so a pointer to a derived screen
// is not recognised unless it was stored as UIScreenTweened*. Anything else, a null pointer
// included, gives an empty handle, and OnBackButtonPressed then falls back to the landing screen.
engine::ComponentHandle<UIScreenTweened> screenIn(const std::any& data) {
    if (const auto* p = std::any_cast<UIScreenTweened*>(&data); p && *p)
        return engine::handleOf(**p);
    if (const auto* h = std::any_cast<engine::ComponentHandle<UIScreenTweened>>(&data))
        return *h;
    return {};
}

} // namespace

// [SECTION] Entering and leaving

void UICharactersScreen::OnEnter(std::any openData) {
    // Read before openData is moved into the base call. The two flags must also be reset before
    // that call, because a non-animated enter runs OnEnterAnimationCompleted inside it.
    returnTo_ = screenIn(openData);
    listBuilt_ = false;
    progressPending_ = false;
    UIScreenTweened::OnEnter(std::move(openData));
    auto& core = world().services().get<CoreLink>();
    core.showBanner(false);
    shown_ = core.getCurrentCharacter();
    CreateCharacterList();
    listBuilt_ = true;
    if (auto* list = scrollView.get(); list && charactersConfig) {
        const auto& order = charactersConfig->OrderCharacters();
        const auto at = std::find(order.begin(), order.end(), shown_);
        // The rows stand in reverse order while the scroll list counts from the top: of six
        // characters, the one at position 1 is at index 6 - 1 - 1 = 4.
        if (at != order.end())
            list->ScrollFocus(static_cast<int>(order.end() - at) - 1, true);
    }
    // Takes the tree back to its minimum before the growth starts. It must stay ahead of the
    // AnimateProgress call below, or it would replace the new target.
    if (auto* progress = progressComponent.get())
        progress->ApplyProgress(CharactersUnlockProgressComponent::MIN_PROGRESS, 0.0f, {});
    // Dropping older subscriptions first keeps a second enter from handling each event twice.
    entered_.clear();
    entered_.follow(*this, EventsController::OnChangeCharacter, [this](Character c) { OnChangeCharacter(c); });
    entered_.follow(*this, EventsController::OnCharacterLoadFailed, [this](Character c) { loadFailed(c); });
    // A non-animated enter has already ended its animation.
    if (progressPending_) {
        progressPending_ = false;
        AnimateProgress();
    }
}

void UICharactersScreen::OnGainedFocus() {
    UIScreenTweened::OnGainedFocus();
    if (auto* audio = AudioManager::Instance())
        audio->PlayOnScreenEnterSound();
}

void UICharactersScreen::OnEnterAnimationCompleted() {
    UIScreenTweened::OnEnterAnimationCompleted();
    // The rows are not filled yet, so their scores would be missing or stale; OnEnter picks the
    // growth up once the list is built.
    if (!listBuilt_) {
        progressPending_ = true;
        return;
    }
    AnimateProgress();
}

void UICharactersScreen::OnExit() {
    for (const auto& r : characterRows)
        if (auto* row = r.get())
            row->OnExitScreen();
    entered_.clear();
    // An id of 0 means no return is waiting. A waiting one is stopped so it cannot act on a screen
    // that has been left.
    if (back_.id != 0)
        stopRoutine(back_);
    back_ = {};
    if (auto* progress = progressComponent.get())
        progress->stopGrowing();
    UIScreenTweened::OnExit();
}

void UICharactersScreen::PerformBack() {
    // Goes through the button, so back takes the same path as a press on it.
    menu::press(backButton.get());
}

void UICharactersScreen::UpdateOrientation(engine::ScreenOrientation orientation) {
    UIScreenTweened::UpdateOrientation(orientation);
    // Empty until buildCharactersScreen sets it.
    if (layOut)
        layOut(orientation);
}

void UICharactersScreen::OnBackButtonPressed() {
    auto* manager = UIScreenManager::Instance();
    // Ignores a call that comes when the screen is no longer open, such as a second press.
    if (!manager || !manager->IsScreenOpen(this))
        return;
    // The handle gives null if the remembered screen is gone or none was passed; the landing
    // screen takes its place, and without that one this screen just closes.
    UIScreenTweened* to = returnTo_.get();
    if (!to)
        to = manager->Screens().LandingScreen();
    if (to)
        manager->ToggleScreen(this, to, {}, true);
    else
        manager->CloseScreen(this);
}

// [SECTION] Choosing

void UICharactersScreen::OnChangeCharacter(Character character) {
    shown_ = character;
    // Another choice within BACK_DELAY restarts the wait, so at most one return is pending.
    if (back_.id != 0)
        stopRoutine(back_);
    back_ = startRoutine(backLater(), "characters back");
}

engine::Routine UICharactersScreen::backLater() {
    co_await engine::waitSeconds(BACK_DELAY);
    // Cleared before going back: this may lead to OnExit, which would otherwise stop the routine
    // that is running it.
    back_ = {};
    OnBackButtonPressed();
}

// shown_ changes only on enter and on a change event, so it still names the character from before
// the failed load.
void UICharactersScreen::loadFailed(Character character) {
    engine::Log::warn(TAG, "{} could not be loaded; {} stays", toString(character), toString(shown_));
    if (shown_ != Character::None)
        world().services().get<CoreLink>().setCurrentCharacter(shown_);
    // Refreshes each row that shows its unlocked panel, passing true only for shown_, so the row
    // of the failed character loses its active look.
    for (const auto& r : characterRows)
        if (auto* row = r.get(); row && row->showsUnlocked())
            if (auto* panel = row->unlockedStatePanel.get())
                panel->UpdatePanelBehaviour(row->character() == shown_, true);
    if (auto* toasts = UIToastController::Instance()) {
        const auto* ui = world().services().find<UiResources>();
        // Without UI resources the toast shows the bare key.
        toasts->OpenGenericToast(ui ? ui->localize(LOAD_FAILED_KEY) : std::string(LOAD_FAILED_KEY));
    }
}

// [SECTION] The rows and the tree

CharacterRowComponent* UICharactersScreen::row(Character character) const {
    if (!charactersConfig)
        return nullptr;
    const auto& order = charactersConfig->OrderCharacters();
    const auto at = std::find(order.begin(), order.end(), character);
    // For a character not in the order, i equals the order's size; the return tests that case
    // first, then whether a row exists at i.
    const auto i = static_cast<std::size_t>(at - order.begin());
    return at == order.end() || i >= characterRows.size() ? nullptr : characterRows[i].get();
}

// Fills the rows that buildCharactersScreen made and creates none; characters beyond the last row
// are ignored.
void UICharactersScreen::CreateCharacterList() {
    if (!charactersConfig)
        return;
    const auto& order = charactersConfig->OrderCharacters();
    for (std::size_t i = 0; i < order.size() && i < characterRows.size(); ++i) {
        auto* row = characterRows[i].get();
        if (!row)
            continue;
        // Caught per row, so one character without display data does not keep the others from
        // being filled.
        try {
            row->UpdateCharacterData(charactersConfig->GetCharacterConfiguration(order[i]));
        } catch (const UICharactersError& e) {
            engine::Log::warn(TAG, "row {} left as it was: {}", i + 1, e.what());
        }
    }
}

// Gives one score per character in the order, so index i matches characterRowProgressLevels. A
// missing row counts 0, which keeps the later scores at their places.
std::vector<int> UICharactersScreen::ExtractCharacterScores() const {
    std::vector<int> scores;
    if (!charactersConfig)
        return scores;
    for (std::size_t i = 0; i < charactersConfig->OrderCharacters().size(); ++i) {
        const auto* row = i < characterRows.size() ? characterRows[i].get() : nullptr;
        scores.push_back(row ? row->CharacterData.logsCount : 0);
    }
    return scores;
}

// Turns the total score into a tree fill by interpolating between the levels of the last row
// reached and the next. With scores {0, 100, 300}, levels {0.071, 0.243, 0.414} and a total of
// 150, k is 1 and the result is 0.243 + 0.171 * 50 / 200, about 0.286.
float UICharactersScreen::CalculatePlayersProgress(const std::vector<int>& characterUnlockScores) const {
    const long long total = world().services().get<CoreLink>().getTotalScore();
    const auto& levels = characterRowProgressLevels;
    const auto& scores = characterUnlockScores;
    int k = -1;
    // Keeps the last index reached and does not stop at the first one missed, so the scores are
    // expected to rise along the order.
    for (std::size_t i = 0; i < scores.size(); ++i)
        if (scores[i] <= total)
            k = static_cast<int>(i);
    // Must come before the next test: with no scores at all k is -1, which equals size - 1 and
    // would give a full tree.
    if (k < 0)
        return CharactersUnlockProgressComponent::MIN_PROGRESS;
    // With the last character reached the tree is full, above that row's own level.
    if (k == static_cast<int>(scores.size()) - 1)
        return 1.0f;
    const auto at = static_cast<std::size_t>(k);
    // Fewer levels than scores: there is no upper level to interpolate to, so the highest known
    // one is used.
    if (at + 1 >= levels.size())
        return levels.empty() ? CharactersUnlockProgressComponent::MIN_PROGRESS : levels.back();
    // Two rows on one threshold: the lower one's level (no division by nothing).
    if (scores[at + 1] == scores[at])
        return levels[at];
    return levels[at] + (levels[at + 1] - levels[at]) * static_cast<float>(total - scores[at]) /
                            static_cast<float>(scores[at + 1] - scores[at]);
}

void UICharactersScreen::AnimateProgress() {
    auto* progress = progressComponent.get();
    if (!progress)
        return;
    const float p = CalculatePlayersProgress(ExtractCharacterScores());
    // Starts the reveal range at the bottom again, so the new growth considers every row.
    progressLastFill = 0.0f;
    std::function<void()> reveal;
    // The callback stays empty when the core has no unseen character, and the growth then reveals
    // nothing.
    if (world().services().get<CoreLink>().hasUnseenCharacter() != Character::None) {
        // A handle rather than this, because the callback is kept by the progress component and
        // may run after the screen is gone.
        const auto self = engine::handleOf(*this);
        reveal = [self] {
            if (auto* s = self.get())
                s->revealReached();
        };
    }
    progress->ApplyProgress(p, progressTreeSpeed, std::move(reveal));
}

void UICharactersScreen::revealReached() {
    const auto* progress = progressComponent.get();
    if (!progress)
        return;
    // The fill the tree really shows, not the target, decides which rows are reached.
    const float fill = progress->GetActiveTreeFillAmount();
    for (std::size_t i = 0; i < characterRows.size() && i < characterRowProgressLevels.size(); ++i) {
        const float level = characterRowProgressLevels[i];
        auto* row = characterRows[i].get();
        // Takes levels above the last fill and up to the present one: from 0.3 to 0.6 that is
        // 0.414 and 0.586. The open lower end keeps a row from being taken twice in one growth.
        if (!row || level > fill || level <= progressLastFill)
            continue;
        // OnRowUnlocked marks the unlock seen, so it is revealed once.
        if (!row->CharacterData.userSawUnlock())
            row->OnRowUnlocked();
    }
    progressLastFill = fill;
}

} // namespace grove

// [SECTION] The screen's pieces

namespace grove {
namespace {

using namespace engine::ui;
using engine::GameObject;

// The list's content, in design units: the tree's column at the left, the rows at its right, Character1 at the
// bottom so the tree grows up through them.
constexpr float CONTENT_WIDTH = 1080.0f;
// Together with ROW_SPACING this gives a pitch of 254 units from row to row.
constexpr float ROW_HEIGHT = 230.0f;
constexpr float ROW_SPACING = 24.0f;
// Room above the top row for the tree's crown at its full height (it rides 160 units over the trunk's top), so the
// list's edge never cuts it flat.
constexpr float CROWN_ROOM = 70.0f;
constexpr Padding CONTENT_PADDING{320.0f, 20.0f, 40.0f + CROWN_ROOM, 40.0f};
// The 340 is the left and right padding of CONTENT_PADDING (320 + 20), so a row is 740 wide;
// change them together.
constexpr glm::vec2 ROW_SIZE{CONTENT_WIDTH - 340.0f, ROW_HEIGHT};
// The height is tied to ROW_LEVELS. Six rows make the content 1650 high, the tree's foot stands 50
// above its bottom and the first row's middle 155, so the first level is (155 - 50) / 1480 =
// 0.071. A new row height, spacing, padding or number of rows needs new levels.
constexpr glm::vec2 TREE_SIZE{300.0f, 1480.0f};
// The crown (380 wide, up to 26 left of the trunk's middle) stays inside the list's left edge.
constexpr float TREE_X = 226.0f;
constexpr float PORTRAIT_SCALE = 0.72f;
// The tree's fill at each row's middle (row i counted from the bottom).
constexpr float ROW_LEVELS[] = {0.071f, 0.243f, 0.414f, 0.586f, 0.758f, 0.929f};

constexpr glm::vec4 LOCKED_TINT{0.82f, 0.76f, 0.68f, 1.0f};
constexpr glm::vec4 INACTIVE_TEXT{0.42f, 0.3f, 0.2f, 1.0f};
constexpr glm::vec4 SPINNER_TINT{1.0f, 0.96f, 0.86f, 1.0f};

// The places of the screen's pieces in one orientation, each a centre and a size.
struct CharactersLayout {
    Place title;
    Place back;
    Place list;
};
// The list spans 50 to 1680 in height and the title 1720 to 1870, so they do not overlap.
// LANDSCAPE keeps the list 1080 wide, so the rows need no other size there.
constexpr CharactersLayout PORTRAIT{{{540, 1795}, {700, 150}}, {{120, 1795}, {150, 150}}, {{540, 865}, {1080, 1630}}};
constexpr CharactersLayout LANDSCAPE{{{960, 995}, {800, 130}}, {{250, 995}, {130, 130}}, {{960, 462}, {1080, 865}}};

// Six rows give 150 + 6 * 230 + 5 * 24 = 1650. The max keeps zero rows from subtracting a gap.
float contentHeight(std::size_t rows) {
    const float n = static_cast<float>(rows);
    return CONTENT_PADDING.top + CONTENT_PADDING.bottom + n * ROW_HEIGHT + std::max(0.0f, n - 1.0f) * ROW_SPACING;
}

// Anchors and pivot are all in the middle, so at is the offset of the object's centre from its
// parent's centre.
GameObject& centred(GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at = {0, 0}) {
    GameObject& o = createUIObject(parent, name);
    auto& rt = rectOf(o);
    rt.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.setPivot({0.5f, 0.5f});
    rt.setSize(size);
    rt.setAnchoredPosition(at);
    return o;
}

GameObject& stretched(GameObject& parent, const std::string& name) {
    GameObject& o = createUIObject(parent, name);
    rectOf(o).stretch();
    return o;
}

CanvasGroup& group(GameObject& o) {
    return o.addComponent<CanvasGroup>();
}

// The scale acts on the transform and leaves the rectangle's size alone: 256 at 0.72 shows about
// 184 wide.
Image& picture(GameObject& parent, const UiResources& ui, const std::string& name, const std::string& region,
               glm::vec2 size, glm::vec2 at, float scale = 1.0f) {
    Image& i = menu::icon(parent, ui, name, region, size);
    menu::place(i.gameObject(), at.x, at.y);
    i.transform().setLocalScale(glm::vec3(scale, scale, 1.0f));
    return i;
}

// Fills the whole parent. Sliced drawing stretches the board's middle and spares its corners;
// without an atlas the image stays, tinted but with no sprite.
Image& rowBoard(GameObject& parent, const UiResources& ui, const std::string& name, const std::string& region,
                glm::vec4 tint) {
    GameObject& o = stretched(parent, name);
    auto& image = o.addComponent<Image>();
    if (const auto* atlas = ui.atlas(menu::ATLAS))
        image.setSprite(*atlas, region);
    image.setType(ImageType::Sliced);
    image.setColor(tint);
    return image;
}

// at is the centre of the box, while the text starts at the box's left edge, half of box.x further
// left.
RichText& rowText(GameObject& parent, const UiResources& ui, const std::string& name, int size, glm::vec2 box,
                  glm::vec2 at, glm::vec4 colour = menu::INK) {
    RichText& t = menu::text(parent, ui, name, "", size, box, colour);
    t.setAlignment(TextAnchor::MiddleLeft);
    menu::place(t.gameObject(), at.x, at.y);
    return t;
}

// Where the texts of a row stand: right of the portrait.
constexpr float TEXT_X = 20.0f;
// A 320 box centred on 20 starts at -140. The portrait, centred on -250 and about 184 wide, ends
// near -158, so some 18 units stay between them.
constexpr glm::vec2 NAME_BOX{320.0f, 72.0f};

// Builds what a row shows while its character is locked. Icon, logs and video offer each get a
// CanvasGroup of their own, so the panel can fade them separately.
CharacterStateLockedPanel& lockedPanel(GameObject& row, const UiResources& ui,
                                       const std::shared_ptr<const TextSpriteSet>& logIcon) {
    GameObject& o = stretched(row, "Locked");
    auto& board = rowBoard(o, ui, "Board", "row", LOCKED_TINT);
    board.setRaycastTarget(false);
    auto& panel = o.addComponent<CharacterStateLockedPanel>();
    panel.board = engine::handleOf(board);
    // The row's left edge counted from its middle, -370; the pieces are placed from it.
    const float left = -ROW_SIZE.x * 0.5f;

    GameObject& iconGroup = centred(o, "Icon", {200, 200}, {left + 120.0f, 0});
    panel.characterIconCanvasGroup = engine::handleOf(group(iconGroup));
    panel.visual = engine::handleOf(picture(iconGroup, ui, "Visual", "portrait_locked", {256, 256}, {0, 0},
                                            PORTRAIT_SCALE));
    panel.tagLocked = picture(iconGroup, ui, "TagLocked", "lock", {96, 96}, {62, -58}, 0.9f).gameObject().handle();

    auto& name = rowText(o, ui, "Name", CharacterStatePanel::NAME_FONT_SIZE, NAME_BOX, {TEXT_X, 52});
    panel.infoName = engine::handleOf(name);
    auto& state = rowText(o, ui, "State", 34, {320, 50}, {TEXT_X, 2}, INACTIVE_TEXT);
    panel.infoState = engine::handleOf(state);
    GameObject& logs = centred(o, "Logs", {320, 70}, {TEXT_X, -52});
    panel.logsCanvasGroup = engine::handleOf(group(logs));
    auto& lockText = rowText(logs, ui, "LockText", 46, {320, 70}, {0, 0});
    lockText.setSpriteSet(logIcon);
    panel.lockText = engine::handleOf(lockText);

    // The video offer: a button with the video badge and the videos still to go, or a turning log while one plays.
    GameObject& offer = centred(o, "VideoOffer", {165, 165}, {ROW_SIZE.x * 0.5f - 100.0f, 0});
    panel.adCanvasGroup = engine::handleOf(group(offer));
    TweenButton& watch = menu::button(offer, ui, "WatchVideoButton", "", {165, 140});
    // The button comes with a "Label" child even for an empty caption; it is switched off because
    // the badge and the count stand in its place.
    for (const engine::Transform* child : watch.transform().children())
        if (child->gameObject().name() == "Label")
            child->gameObject().setActive(false);
    panel.tweenButtonWatchAds = engine::handleOf(watch);
    GameObject& ads = stretched(watch.gameObject(), "Ads");
    panel.adsCanvas = engine::handleOf(group(ads));
    picture(ads, ui, "VideoIcon", "icon_video", {128, 128}, {-30, 8}, 0.62f);
    auto& adsText = menu::text(ads, ui, "AdsText", "", 56, {80, 80}, menu::CREAM);
    adsText.setOutline(6, menu::INK);
    menu::place(adsText.gameObject(), 44, 8);
    panel.adsText = engine::handleOf(adsText);
    // Shares the button's area with "Ads": the two are alternative faces of the same button, and
    // this one starts inactive.
    GameObject& waiting = stretched(watch.gameObject(), "Waiting");
    panel.loaderAdsCanvas = engine::handleOf(group(waiting));
    auto& spinner = picture(waiting, ui, "Spinner", "icon_log", {90, 80}, {0, 6});
    spinner.setColor(SPINNER_TINT);
    // 300 turns a minute are five a second.
    spinner.gameObject().addComponent<CharacterGlowRotator>().rotationsPerMinute = 300.0f;
    waiting.setActive(false);
    // The offer starts hidden, and the panel's tweenButtonWatchAds handle still reaches the
    // inactive button.
    watch.gameObject().setActive(false);
    return panel;
}

CharacterStateUnlockedPanel& unlockedPanel(GameObject& row, const UiResources& ui,
                                           const std::shared_ptr<const TextSpriteSet>& logIcon) {
    GameObject& o = stretched(row, "Unlocked");
    // This board stays a raycast target, unlike Highlight and Chip below, because it is the
    // surface the row's button is pressed on.
    auto& board = rowBoard(o, ui, "ChooseButton", "row", glm::vec4(1.0f));
    auto& panel = o.addComponent<CharacterStateUnlockedPanel>();
    panel.charactersConfig = ui.characters;
    panel.textActiveColor = menu::INK;
    panel.textInactiveColor = INACTIVE_TEXT;
    const float left = -ROW_SIZE.x * 0.5f;

    // The row is the button: a press anywhere on it chooses the character.
    auto& button = board.gameObject().addComponent<TweenButton>();
    // The button is added by hand to an existing image, so it has to be told which graphic its
    // colours tint.
    button.setTargetGraphic(&board);
    ColorBlock tint;
    tint.highlightedColor = {1.0f, 0.93f, 0.78f, 1.0f};
    tint.selectedColor = {1.0f, 0.9f, 0.7f, 1.0f};
    tint.pressedColor = {0.9f, 0.8f, 0.62f, 1.0f};
    // White leaves the board untinted, so a disabled row does not look greyed.
    tint.disabledColor = {1.0f, 1.0f, 1.0f, 1.0f};
    button.setColors(tint);
    // Far gentler than TweenButton's own 1.1: a board 740 wide grows about 11 units at each side,
    // inside the 20 units of right padding, where 1.1 would add 37.
    button.highlightedStateScale = 1.03f;
    button.pressedStateScale = 0.97f;
    panel.tweenButton = engine::handleOf(button);

    // Created after the board and before the portraits and texts, so the highlight and the glow
    // lie over the one and under the others.
    GameObject& active = stretched(o, "VisualActive");
    rowBoard(active, ui, "Highlight", "row_own", glm::vec4(1.0f)).setRaycastTarget(false);
    GameObject& glow = picture(active, ui, "Glow", "char_glow", {320, 320}, {left + 120.0f, 0}, 0.86f).gameObject();
    glow.addComponent<CharacterGlowRotator>();
    panel.visualActive = active.handle();

    // Both portraits share one place and scale, so changing between them does not move the
    // picture.
    panel.visualActiveCharacter = engine::handleOf(
        picture(o, ui, "ActiveCharacter", "portrait_c1", {256, 256}, {left + 120.0f, 0}, PORTRAIT_SCALE));
    panel.visualInactiveCharacter = engine::handleOf(
        picture(o, ui, "InactiveCharacter", "portrait_c1_dim", {256, 256}, {left + 120.0f, 0}, PORTRAIT_SCALE));

    panel.infoName =
        engine::handleOf(rowText(o, ui, "Name", CharacterStatePanel::NAME_FONT_SIZE, NAME_BOX, {TEXT_X, 52}));
    panel.infoState = engine::handleOf(rowText(o, ui, "State", 34, {320, 50}, {TEXT_X, 2}));
    auto& logs = rowText(o, ui, "LogCount", 40, {320, 64}, {TEXT_X, -52}, INACTIVE_TEXT);
    logs.setSpriteSet(logIcon);
    panel.logCount = engine::handleOf(logs);

    // Both tags use this spot, 100 units in from the right edge, as they stand for opposite states
    // of the row.
    const glm::vec2 badgeAt{ROW_SIZE.x * 0.5f - 100.0f, 0};
    GameObject& tagActive = centred(o, "TagActive", {150, 150}, badgeAt);
    panel.tagActiveImage = engine::handleOf(group(tagActive));
    picture(tagActive, ui, "Tick", "tick", {160, 160}, {0, 0}, 0.8f);
    panel.tagActive = tagActive.handle();
    GameObject& tagInactive = centred(o, "TagInactive", {165, 104}, badgeAt);
    panel.tagInactiveImage = engine::handleOf(group(tagInactive));
    auto& chip = rowBoard(tagInactive, ui, "Chip", "button", glm::vec4(1.0f));
    chip.setRaycastTarget(false);
    auto& choose = menu::text(tagInactive, ui, "Text", ui.localize("CHAR_TAP_TO_SELECT"), 30, {145, 96}, menu::CREAM);
    choose.setOutline(4, menu::INK);
    // The localized caption may be wider than its 145 units, so it breaks into lines inside the
    // chip.
    choose.setWrap(true);
    menu::place(choose.gameObject(), 0, 4);
    panel.tagInactive = tagInactive.handle();
    return panel;
}

} // namespace

// Builds everything in portrait places and leaves layOut to move the pieces for an orientation.
// Returns null when no screen object could be made.
UIScreenTweened* buildCharactersScreen(ScreenContext& context) {
    engine::GameObject* object = createScreenObject(context, "CharactersScreen");
    if (!object)
        return nullptr;
    const UiResources& ui = context.resources;
    auto& screen = object->addComponent<UICharactersScreen>();
    // The back button's callback and each row panel get this handle, not a reference to the
    // screen.
    const auto handle = engine::handleOf(screen);
    screen.charactersConfig = ui.characters;
    screen.characterRowProgressLevels.assign(std::begin(ROW_LEVELS), std::end(ROW_LEVELS));
    screen.backgroundImageToFade = engine::handleOf(menu::backdrop(*object));
    auto& panel = menu::panel(*object, "Panel");
    const FittedLayout layout = addFitted(panel.gameObject(), "Layout", PORTRAIT_DESIGN);
    engine::GameObject& root = *layout.root;

    auto& title = addText(layout, ui, "Title", ui.localize("CHARACTERS"), PORTRAIT.title, 96);
    auto& back = addMenuButton(layout, ui, "BackButton", {"", "icon_back", "button_round"}, PORTRAIT.back,
                               callOn(handle, &UICharactersScreen::OnBackButtonPressed));
    screen.backButton = engine::handleOf(back);

    // The list: a clipping viewport and its content, scrolled by drag, wheel or the selection.
    const std::size_t rows = ui.characters ? ui.characters->OrderCharacters().size() : 6;
    engine::GameObject& list = centred(root, "List", PORTRAIT.list.size);
    placeIn(layout, list, PORTRAIT.list);
    engine::GameObject& content = createUIObject(list, "Content");
    RectTransform& crt = rectOf(content);
    // Anchored and pivoted at the top, the content hangs from the list's upper edge: position zero
    // shows the top row, and extra height reaches downwards.
    crt.setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    crt.setPivot({0.5f, 1.0f});
    crt.setSize({CONTENT_WIDTH, contentHeight(rows)});
    crt.setAnchoredPosition({0, 0});
    auto& vertical = content.addComponent<VerticalLayoutGroup>();
    vertical.setPadding(CONTENT_PADDING);
    vertical.setSpacing(ROW_SPACING);
    // Neither sized nor expanded by the layout, the rows keep ROW_SIZE and are only positioned.
    vertical.setChildControlSize(false, false);
    vertical.setChildForceExpand(false, false);
    vertical.setChildAlignment(TextAnchor::UpperLeft);
    auto& scroll = list.addComponent<ScrollRect>();
    scroll.horizontal = false;
    scroll.vertical = true;
    scroll.setContent(&crt);
    auto& scrollView = list.addComponent<ScrollView>();
    scrollView.verticalLayoutGroup = engine::handleOf(vertical);
    screen.scrollView = engine::handleOf(scrollView);

    // The tree beside the rows, out of the list's layout.
    engine::GameObject& treeObject = createUIObject(content, "ProgressTree");
    // Without this the vertical layout would stack the tree among the rows and push them down.
    treeObject.addComponent<LayoutElement>().setIgnoreLayout(true);
    RectTransform& trt = rectOf(treeObject);
    trt.setAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    trt.setPivot({0.5f, 0.5f});
    trt.setSize(TREE_SIZE);
    // Level with the rows as before the crown's room: half of it lowers the content's middle.
    trt.setAnchoredPosition({TREE_X, -CROWN_ROOM * 0.5f});
    // The dim trunk shows at full height behind the lit one, so the part not yet grown stays
    // visible.
    auto& shadow = treeObject.addComponent<Image>();
    if (const auto* atlas = ui.atlas(menu::ATLAS))
        shadow.setSprite(*atlas, "tree_trunk_dim");
    shadow.setRaycastTarget(false);
    engine::GameObject& activeTree = stretched(treeObject, "ActiveTree");
    auto& fill = activeTree.addComponent<Image>();
    if (const auto* atlas = ui.atlas(menu::ATLAS))
        fill.setSprite(*atlas, "tree_trunk");
    // Only the filled part of the lit trunk is drawn. The progress component gets this image as
    // activeTree, so the growth shows as a rising edge.
    fill.setType(ImageType::Filled);
    fill.setFillMethod(FillMethod::Vertical);
    fill.setFillOrigin(0);
    fill.setRaycastTarget(false);
    engine::GameObject& crown = centred(treeObject, "Crown", {380, 320});
    auto& crownImage = crown.addComponent<Image>();
    if (const auto* atlas = ui.atlas(menu::ATLAS))
        crownImage.setSprite(*atlas, "tree_crown");
    crownImage.setRaycastTarget(false);
    auto& progress = treeObject.addComponent<CharactersUnlockProgressComponent>();
    progress.activeTree = engine::handleOf(fill);
    progress.treeTop = engine::handleOf(rectOf(crown));
    screen.progressComponent = engine::handleOf(progress);

    // One set shared by the texts of all rows through the shared_ptr. If the sprite is not found
    // the set stays empty and the screen is still built.
    auto logIcon = std::make_shared<TextSpriteSet>();
    if (const UISprite s = ui.sprite(menu::ATLAS, "icon_log"); s.sprite)
        logIcon->sprites.push_back(*s.sprite);

    // Rows from the top down (the last character first); row i of the screen is the i-th of the order.
    screen.characterRows.resize(rows);
    std::vector<TweenButton*> choose(rows, nullptr);
    // Testing before the decrement lets the unsigned n run from rows - 1 down to 0 and stop there
    // without wrapping; of six rows, "Row6" is made first and stands on top.
    for (std::size_t n = rows; n-- > 0;) {
        engine::GameObject& rowObject = createUIObject(content, fmt::format("Row{}", n + 1));
        RectTransform& rrt = rectOf(rowObject);
        rrt.setAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rrt.setPivot({0.5f, 0.5f});
        rrt.setSize(ROW_SIZE);
        // Where the list's layout puts it, placed here too: a frame that lays nothing out (headless, no drawing)
        // still finds, navigates and hits the rows where they show.
        const float fromTop = static_cast<float>(rows - 1 - n) * (ROW_HEIGHT + ROW_SPACING);
        // Measured from the content's top left corner: the top row's centre is at (690, -225) and
        // the next one's at (690, -479).
        rrt.setAnchoredPosition({CONTENT_PADDING.left + ROW_SIZE.x * 0.5f,
                                 -(CONTENT_PADDING.top + fromTop + ROW_HEIGHT * 0.5f)});
        auto& row = rowObject.addComponent<CharacterRowComponent>();
        // The locked panel over the unlocked one, so its unlock swells over the row that replaces it.
        auto& unlocked = unlockedPanel(rowObject, ui, logIcon);
        auto& locked = lockedPanel(rowObject, ui, logIcon);
        // Both panels need the same links back to their row and the screen, set through their
        // common base.
        for (CharacterStatePanel* p : {static_cast<CharacterStatePanel*>(&locked), static_cast<CharacterStatePanel*>(&unlocked)}) {
            p->rowComponent = engine::handleOf(row);
            p->charactersScreen = handle;
        }
        row.lockedStatePanel = engine::handleOf(locked);
        row.unlockedStatePanel = engine::handleOf(unlocked);
        screen.characterRows[n] = engine::handleOf(row);
        // Kept aside, because the buttons are registered with the scroll list in a pass of their
        // own below.
        choose[n] = unlocked.tweenButton.get();
        if (auto* watch = locked.tweenButtonWatchAds.get()) {
            watch->ScrollView = engine::handleOf(scrollView);
            // Set by hand, not through AddButton: the video button shares its row's index (n = 5
            // of six gives 0) and takes no entry of its own, which would shift the indices of the
            // rows below.
            watch->ScrollViewIndex = static_cast<int>(rows - 1 - n);
        }
    }
    // The scroll list counts its buttons from the top, as its layout places them.
    for (std::size_t n = rows; n-- > 0;)
        if (choose[n])
            scrollView.AddButton(*choose[n], false);

    // The member pointer picks the same piece from both layouts, so a portrait place cannot be
    // paired with another piece's landscape place.
    const auto piece = [](engine::GameObject& o, Place CharactersLayout::*place) {
        return OrientedPiece{engine::handleOf(rectOf(o)), PORTRAIT.*place, LANDSCAPE.*place};
    };
    screen.layOut = orientationLayOut(engine::handleOf(rectOf(root)),
                                      {piece(title.gameObject(), &CharactersLayout::title),
                                       piece(back.gameObject(), &CharactersLayout::back),
                                       piece(list, &CharactersLayout::list)});

    // Only the back button is listed here; the rows' buttons belong to the scroll view.
    screen.defaultSelectablePair = pairOf(back, back);
    screen.alwaysFocusDefaultSelectable = true;
    screen.selectablePairs = {screen.defaultSelectablePair};
    // The panel alone is in the tweened groups; the backdrop is handled apart through
    // backgroundImageToFade.
    screen.canvasGroupsToTween = {engine::handleOf(panel)};
    screen.tweenAnimationInfo = ui.screenAnimation("panels");
    return &screen;
}

} // namespace grove
