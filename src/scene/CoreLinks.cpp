/*
 * Fills a scene's CoreLink with functions that forward to the game core, so that scene objects can
 * reach it without knowing its type. The platform facts, by contrast, are read once and returned
 * as a plain copy.
 */
#include "scene/CoreLinks.h"

#include "game/GCore.h"

namespace grove {

InputPlatformFacts inputPlatformFactsOf(const GCore& core) {
    InputPlatformFacts facts;
    facts.isConsoleOrTV = core.isPlatformConsole() || core.isPlatformTV();
    facts.isFacebookOrStandalone = core.isPlatformFacebook() || core.isPlatformStandalone();
    facts.isWeb = core.isPlatformWeb();
    return facts;
}

void linkGameplayToCore(GCore& core, CoreLink& links) {
    // Each function copies this pointer and asks the core when it is called, so answers such as
    // the current character are up to date and not fixed at linking time.
    GCore* c = &core;
    links.coreInited = [c] { return c->isCoreInitialized(); };
    links.onGameStarted = [c] { c->onGameStarted(); };
    links.getNewLogGroup = [c](int multiplier) { return std::optional<LogGroup>(c->getNewLogGroup(multiplier)); };
    links.onLogHit = [c](bool central) { return c->onLogHit(central); };
    links.showBanner = [c](bool show) { c->showBanner(show); };
    links.getCurrentCharacter = [c] { return c->getCurrentCharacter(); };
    links.hasGameStarted = [c] { return c->isGamePlaying(); };
    links.hasUnseenCharacter = [c] { return c->hasUnseenCharacter(); };
    links.isBackActionEnabled = [c] { return c->isBackActionEnabled(); };
    links.getCharacterData = [c](Character character) { return c->getCharacterData(character); };
    links.setCurrentCharacter = [c](Character character) { c->setCurrentCharacter(character); };
    links.getTotalScore = [c] { return static_cast<long long>(c->getTotalScore()); };
    // The device-locale half of this question belongs to the localisation; start-up may widen it.
    links.useChineseCharacterData = [c] { return c->isChineseVersion(); };
    // The address of a reference, so callers of this link do not get null.
    links.getCharacterResourceLoader = [c] { return &c->getCharacterResourceLoader(); };
    // Both callbacks are moved into the wrappers, which own them however long the core keeps the
    // wrappers.
    links.onGameEnded = [c](std::function<void(GameEndedResult)> onResult, std::function<void(std::any)> onRate) {
        c->onGameEnded(
            [onResult = std::move(onResult)](GameEndedResult result) {
                // Calling an empty std::function throws, so a caller may leave out either
                // callback.
                if (onResult)
                    onResult(std::move(result));
            },
            {}, // the scene offers no video at this point
            [onRate = std::move(onRate)](Rater rater) {
                // The receiver has to take the value out with std::any_cast as exactly a Rater.
                if (onRate)
                    onRate(std::any(std::move(rater)));
            });
    };
}

} // namespace grove
