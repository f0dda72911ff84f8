/*
 * Keeps one links table per process; reset empties it in place, so references stay valid.
 */
#include "scene/GameplayLinks.h"

namespace grove {

GameplayLinks& GameplayLinks::current() {
    static GameplayLinks links;
    return links;
}

void GameplayLinks::reset() {
    current() = GameplayLinks{};
}

} // namespace grove
