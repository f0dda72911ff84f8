// One session that switches through all six characters the way the characters screen does (the core's choice, then
// OnPreChangeCharacter), at the title screen and at each game-over screen right after a god-mode run, and back to
// characters seen before: after each switch the figures, sceneries, fires, axe, log look and music are the new
// character's, and nothing of an earlier one is left in the scene or playing.
#include "app/Autoplayer.h"
#include "app/GameSession.h"

#include "game/GCore.h"
#include "scene/AxeController.h"
#include "scene/BackgroundAnimationObject.h"
#include "scene/BackgroundThemeManager.h"
#include "scene/CharacterManager.h"
#include "scene/CharactersController.h"
#include "scene/EventsController.h"
#include "scene/ForegroundThemeManager.h"
#include "scene/LogLook.h"
#include "scene/Player.h"
#include "scene/ThemeBase.h"
#include "scene/VellAssets.h"
#include "startup/AudioManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/components/SkeletonAnimation.h"
#include "engine/components/SpriteRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"

#include "../support/RunProcess.h"
#include "../support/TempDir.h"
#include "../support/TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace grove {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Atlases every character shares (the modes' fires, the barrels, the interface).
const std::set<std::string> SHARED_ATLASES = {"fx", "hud"};

// What the scene must show for one character, read from its configuration.
struct Look {
    Character character = Character::None;
    std::string key;
    std::set<std::string> atlases; // its own: chopper, logs, scenery
    std::string normalAtlas, rageAtlas, normalSkeleton, rageSkeleton, logAtlas;
    float axeOffset = 0.0f;
    std::size_t fireStrips = 0;
    std::string theme; // the music's sound group
};

void collectAtlases(const json& v, std::set<std::string>& out) {
    if (v.is_object()) {
        if (v.contains("atlas") && v["atlas"].is_string())
            out.insert(v["atlas"].get<std::string>());
        for (const auto& [k, e] : v.items())
            collectAtlases(e, out);
    } else if (v.is_array()) {
        for (const auto& e : v)
            collectAtlases(e, out);
    }
}

// The English music rule: the lady's theme is the china one.
const char* themeField(Character c) {
    switch (c) {
    case Character::Character2:
        return "chinaBackgroundTheme";
    case Character::Character3:
        return "knightBackgroundTheme";
    case Character::Character4:
        return "snowmanBackgroundTheme";
    case Character::Character5:
        return "jessieBackgroundTheme";
    case Character::Character6:
        return "nazgulBackgroundTheme";
    default:
        return "woodcutterBackgroundTheme";
    }
}

class CharacterSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 0);
        engine::Log::setLevel(engine::LogLevel::Warning);
        // Every character its own axe offset, so the axe is seen to follow.
        fs::copy(test::buildDir() / "content", content, fs::copy_options::recursive);
        const json list = read("data/characters/asset_characters.json");
        const json music = read("data/audio/audio_manager.json");
        for (const auto& entry : list["defaultCharacterData"]) {
            Look look;
            for (int n = 1; n <= 6; ++n)
                if (toString(static_cast<Character>(n)) == entry["character"].get<std::string>())
                    look.character = static_cast<Character>(n);
            look.key = entry["assetKey"].get<std::string>();
            const std::string file = "data/characters/" + look.key + ".json";
            json config = read(file);
            look.axeOffset = 0.7f + 0.1f * static_cast<float>(looks.size());
            config["characterAxeOffset"] = look.axeOffset;
            test::writeFile(content / file, config.dump(2));
            collectAtlases(config, look.atlases);
            for (const auto& shared : SHARED_ATLASES)
                look.atlases.erase(shared);
            look.normalAtlas = config["characterSpineObj"]["parts"][0]["atlas"];
            look.rageAtlas = config["characterRageSpineObj"]["parts"][0]["atlas"];
            look.normalSkeleton = config["characterSpineObj"]["skeleton"];
            look.rageSkeleton = config["characterRageSpineObj"]["skeleton"];
            look.logAtlas = config["logStats"]["textures"][0]["logTexture"]["atlas"];
            const auto& effects = config["effectAnimations"];
            look.fireStrips = effects.contains("fireStrip") + effects.contains("secondFireStrip");
            look.theme = music[themeField(look.character)].get<std::string>();
            looks[look.character] = look;
        }
        ASSERT_EQ(looks.size(), 6u);
    }
    json read(const std::string& file) { return json::parse(test::readFile(content / file)); }

    Options options() const {
        Options o;
        o.headless = true;
        // Each run goes through rage and god mode and is lost there; the game-over screen then returns to normal.
        o.autoplay = true;
        o.autoplaySkill = 1.0;
        o.autoplayPlan = "god";
        o.seed = 3;
        o.lang = "en";
        o.dataDir = (dir / "data").string();
        o.contentDir = content.string();
        return o;
    }

    test::TempDir dir{"grove-switch"};
    fs::path content = dir / "content";
    std::map<Character, Look> looks;
};

// The atlas of a texture, among the characters' own atlases.
class AtlasNames {
public:
    AtlasNames(VellAssets& assets, const std::map<Character, Look>& looks) {
        for (const auto& [c, look] : looks)
            for (const auto& name : look.atlases)
                if (const auto* atlas = assets.findAtlas(name)) {
                    byAtlas_[atlas] = {c, name};
                    for (const auto& page : atlas->pages())
                        byTexture_[page.get()] = {c, name};
                }
    }
    struct Owner {
        Character character = Character::None;
        std::string atlas;
    };
    Owner of(const engine::gfx::TextureAtlas* atlas) const {
        const auto it = byAtlas_.find(atlas);
        return it == byAtlas_.end() ? Owner{} : it->second;
    }
    Owner of(const engine::gfx::Texture* texture) const {
        const auto it = byTexture_.find(texture);
        return it == byTexture_.end() ? Owner{} : it->second;
    }

private:
    std::map<const engine::gfx::TextureAtlas*, Owner> byAtlas_;
    std::map<const engine::gfx::Texture*, Owner> byTexture_;
};

bool underLog(const engine::GameObject& o) {
    for (const auto* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().getComponent<LogLook>())
            return true;
    return false;
}

void forEachBelow(const engine::GameObject& o, const std::function<void(const engine::GameObject&)>& fn) {
    fn(o);
    for (std::size_t i = 0; i < o.transform().childCount(); ++i)
        if (const auto* c = o.transform().child(i))
            forEachBelow(c->gameObject(), fn);
}

std::string pathOf(const engine::GameObject& o) {
    std::string path = o.name();
    for (const auto* t = o.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Nothing of another character is in the scene: no object draws from its atlases (a pooled log may keep its last
// look while it waits in the pool, unseen; a shown one may not), and none of its music plays.
void expectNothingOfOthers(engine::World& world, const AtlasNames& names, const std::map<Character, Look>& looks,
                           Character current, engine::AudioMixer& mixer) {
    const auto other = [&](const AtlasNames::Owner& owner) {
        return owner.character != Character::None && owner.character != current;
    };
    for (const auto* s : world.findObjectsOfType<engine::SpriteRenderer>(true)) {
        const auto& o = s->gameObject();
        if (underLog(o) && !(o.activeInHierarchy() && s->color.a > 0.0f))
            continue;
        const auto owner = names.of(s->sprite.texture);
        EXPECT_FALSE(other(owner)) << pathOf(o) << " draws from " << owner.atlas;
    }
    for (const auto* a : world.findObjectsOfType<engine::SkeletonAnimation>(true)) {
        const auto owner = names.of(a->atlas());
        EXPECT_FALSE(other(owner)) << pathOf(a->gameObject()) << " draws from " << owner.atlas;
    }
    for (const auto& [c, look] : looks)
        if (c != current && look.theme != looks.at(current).theme) {
            EXPECT_EQ(mixer.activeVoices(look.theme), 0) << look.theme << " still plays";
        }
}

// The figures, sceneries, fires and axe are the current character's, each once, the normal figure shown.
void expectDressedAs(engine::World& world, VellAssets& assets, const AtlasNames& names, const Look& look) {
    SCOPED_TRACE(look.key);
    const auto* manager = CharacterManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->CurrentCharacter, look.character);
    ASSERT_NE(manager->CurrentCharacterData(), nullptr);
    EXPECT_EQ(manager->CurrentCharacterData()->logStats.character, look.character);

    const auto controllers = world.findObjectsOfType<CharactersController>(true);
    ASSERT_EQ(controllers.size(), 1u);
    const auto& figures = *controllers[0];
    EXPECT_EQ(figures.transform().childCount(), 2u);
    EXPECT_EQ(world.findObjectsOfType<Player>(true).size(), 2u);
    const struct {
        engine::ObjectHandle figure;
        const std::string& atlas;
        const std::string& skeleton;
        bool shown;
    } both[] = {{figures.currentNormalMode, look.normalAtlas, look.normalSkeleton, true},
                {figures.currentRageMode, look.rageAtlas, look.rageSkeleton, false}};
    for (const auto& f : both) {
        auto* o = f.figure.get();
        ASSERT_NE(o, nullptr) << f.skeleton;
        EXPECT_EQ(o->activeSelf(), f.shown) << f.skeleton;
        auto* anim = o->getComponentInChildren<engine::SkeletonAnimation>(true);
        ASSERT_NE(anim, nullptr) << f.skeleton;
        EXPECT_EQ(anim->atlas(), assets.findAtlas(f.atlas)) << f.skeleton;
        EXPECT_EQ(&anim->skeleton().data(), assets.skeleton(f.skeleton).get()) << f.skeleton;
    }

    // One scenery each, its own; the modes' fires hidden, one set of them.
    EXPECT_EQ(world.findObjectsOfType<BackgroundTheme>(true).size(), 1u);
    EXPECT_EQ(world.findObjectsOfType<ThemeBase>(true).size(), 1u);
    const auto* background = world.findObjectOfType<BackgroundThemeManager>(true);
    const auto* foreground = world.findObjectOfType<ForegroundThemeManager>(true);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(foreground, nullptr);
    for (const auto* theme : {background->currentTheme.get(), foreground->currentTheme.get()}) {
        ASSERT_NE(theme, nullptr);
        EXPECT_TRUE(theme->activeInHierarchy());
        int own = 0;
        forEachBelow(*theme, [&](const engine::GameObject& o) {
            if (const auto* s = o.getComponent<engine::SpriteRenderer>())
                own += names.of(s->sprite.texture).character == look.character;
        });
        EXPECT_GT(own, 0) << theme->name();
    }
    EXPECT_EQ(world.findObjectsOfType<FireBackgroundAnimationObject>(true).size(), look.fireStrips);
    for (const auto* fire : world.findObjectsOfType<FireBackgroundAnimationObject>(true))
        EXPECT_FALSE(fire->gameObject().activeInHierarchy()) << pathOf(fire->gameObject());
    ASSERT_EQ(world.findObjectsOfType<GodFireBackgroundAnimationObject>(true).size(), 1u);
    EXPECT_FALSE(world.findObjectOfType<GodFireBackgroundAnimationObject>(true)->gameObject().activeInHierarchy());

    const auto axes = world.findObjectsOfType<AxeController>();
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_FLOAT_EQ(axes[0]->transform().position().x, look.axeOffset);
    EXPECT_FLOAT_EQ(figures.currentNormalMode.get()->transform().position().x, look.axeOffset);
}

// Every log in flight wears the current character's look, every piece of it.
int expectLogsDressedAs(engine::World& world, VellAssets& assets, const Look& look) {
    const auto* atlas = assets.findAtlas(look.logAtlas);
    int flying = 0;
    for (const auto* l : world.findObjectsOfType<LogLook>()) {
        if (l->tnt)
            continue; // barrels are shared
        ++flying;
        for (const auto& piece : l->pieces) {
            const auto* r = piece.renderer.get();
            EXPECT_TRUE(r && r->color.a == 1.0f) << pathOf(l->gameObject()) << piece.suffix;
            EXPECT_TRUE(r && atlas && r->sprite.texture == atlas->pages().front().get())
                << pathOf(l->gameObject()) << piece.suffix;
        }
    }
    return flying;
}

TEST_F(CharacterSwitchTest, EverySwitchDressesTheSceneAsTheNewCharacterAndLeavesNothingOfTheOld) {
    // Through all six, back to one seen before, and home to the first.
    const std::vector<Character> order{Character::Character2, Character::Character3, Character::Character4,
                                       Character::Character5, Character::Character6, Character::Character2,
                                       Character::Character1};
    std::vector<std::string> problems;
    engine::Log::setSink([&problems](engine::LogLevel level, std::string_view tag, std::string_view message) {
        if (level >= engine::LogLevel::Warning && message.find("rating prompt not shown") == std::string_view::npos)
            problems.push_back(std::string(tag) + ": " + std::string(message));
    });

    GameSession session(options());
    engine::World& world = session.engine().world();
    engine::AudioMixer& mixer = session.runtime().audio().mixer();
    AtlasNames names(session.assets(), looks);

    std::vector<Character> announced;
    GameMode mode = GameMode::Normal;
    bool backFromGod = false; // the game-over screen has just returned a god-mode run to normal
    const auto changed = EventsController::OnChangeCharacter.subscribe([&](Character c) { announced.push_back(c); });
    const auto modes = EventsController::OnGameplayModeChange.subscribe([&](GameMode m) {
        backFromGod = backFromGod || (mode == GameMode::God && m == GameMode::Normal);
        mode = m;
    });
    const auto stepUntil = [&](const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i)
            session.step();
        return done();
    };
    // The characters screen's choice: the core stores it, then the scene is told.
    const auto choose = [&](Character c) {
        session.core().setUnlockCharacter(c);
        session.core().setCurrentCharacter(c);
        EventsController::TriggerOnPreChangeCharacter(c);
    };
    const auto autoplayer = [&]() -> Autoplayer& { return *world.findObjectOfType<Autoplayer>(true); };

    ASSERT_TRUE(stepUntil([&] { return announced.size() == 1; }, 1200)) << "the first character never showed";
    EXPECT_EQ(announced.front(), Character::Character1);
    // The first choice is made at the title screen, before any run.
    autoplayer().setEnabled(false);
    Character shown = Character::Character1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Character next = order[i];
        const Look& look = looks.at(next);
        SCOPED_TRACE(std::to_string(i) + ": " + toString(shown) + " -> " + look.key);
        announced.clear();
        choose(next);
        ASSERT_TRUE(stepUntil([&] { return !announced.empty(); }, 300)) << "no OnChangeCharacter";
        EXPECT_EQ(announced, std::vector<Character>{next});
        // Past the return to the normal figure and the fires' slide.
        for (int f = 0; f < 60; ++f)
            session.step();
        expectDressedAs(world, session.assets(), names, look);
        expectNothingOfOthers(world, names, looks, next, mixer);
        shown = next;

        // The next run plays the new character's music and logs, and reaches god mode in its rage figure.
        autoplayer().setEnabled(true);
        auto* audio = AudioManager::Instance();
        ASSERT_NE(audio, nullptr);
        ASSERT_TRUE(stepUntil([&] { return audio->isPlayingBackgroundSound; }, 3000)) << "no music";
        EXPECT_EQ(audio->GetBackgroundMusicName(), look.theme);
        EXPECT_EQ(mixer.activeVoices(look.theme), 1);
        ASSERT_TRUE(stepUntil([&] { return !world.findObjectsOfType<LogLook>().empty(); }, 600)) << "no log flew";
        EXPECT_GT(expectLogsDressedAs(world, session.assets(), look), 0);
        expectNothingOfOthers(world, names, looks, next, mixer);

        backFromGod = false;
        ASSERT_TRUE(stepUntil([&] { return mode == GameMode::God; }, 20000)) << "no god mode";
        session.step();
        const auto& figures = *world.findObjectOfType<CharactersController>(true);
        EXPECT_TRUE(figures.currentRageMode.get()->activeSelf());
        EXPECT_FALSE(figures.currentNormalMode.get()->activeSelf());
        for (const auto* fire : world.findObjectsOfType<FireBackgroundAnimationObject>(true))
            EXPECT_TRUE(fire->gameObject().activeInHierarchy());
        expectLogsDressedAs(world, session.assets(), look);
        expectNothingOfOthers(world, names, looks, next, mixer);

        // Lost in god mode; the next choice comes as the game-over screen returns to normal, while the rage figure
        // still stands and the fires are still sliding away.
        ASSERT_TRUE(stepUntil([&] { return backFromGod; }, 20000)) << "the run did not end";
        autoplayer().setEnabled(false);
        EXPECT_FALSE(session.core().isGamePlaying());
        EXPECT_TRUE(figures.currentRageMode.get()->activeSelf());
    }
    EXPECT_EQ(shown, Character::Character1);
    EXPECT_TRUE(problems.empty()) << problems.front();
    engine::Log::setSink(nullptr);
    session.finish();
}

} // namespace
} // namespace grove
