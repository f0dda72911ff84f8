// Draws a log's or a barrel's pieces, its splinters and a barrel's explosion as the current character dresses them.
#pragma once

#include "scene/LogLookRenderer.h"
#include "scene/VellAssets.h"

#include "engine/components/ParticleSystem.h"
#include "engine/components/SpriteRenderer.h"

#include <string>
#include <vector>

namespace grove {

class TntController;

// One drawn piece and the id of its texture in the look, "<model>" + suffix.
struct LogLookPiece {
    engine::ComponentHandle<engine::SpriteRenderer> renderer;
    std::string suffix;
};

// At each launch: every piece takes its picture from the look (a piece it does not name, or whose picture does not
// load, is drawn fully transparent: nothing shows, never a blank square); the shared splinter emitter takes the
// first splinter picture when the look has one. A barrel rebuilds its explosion when the current character brings
// another one than it shows.
class LogLook : public LogLookRenderer {
public:
    const VellAssets* assets = nullptr;
    std::vector<LogLookPiece> pieces;
    engine::ComponentHandle<engine::ParticleSystem> splinters;
    engine::ComponentHandle<TntController> tnt;

    void showLook(ThemeLogStats* stats, const std::string& logID) override;

private:
    void updateExplosion();

    std::string explosionSource_;
    engine::ObjectHandle explosion_;
};

} // namespace grove
