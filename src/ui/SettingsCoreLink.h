// Points the settings and game-services screens at the game core, and the core's callbacks at the scene's screens.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace grove {

class GCore;
struct SettingsLink;

// The core outlives every scene, so the link may hold it.
void linkSettingsToCore(GCore& core, SettingsLink& link);

// The core's callbacks into whichever play scene is current: each sound-state change reaches the settings screen,
// each sign-in change the open settings screen, the show-scores and show-achievements requests the game's own
// screens, and every alert of the services facade becomes a toast (there is no native alert on this host).
// Nothing happens while no scene has those screens; soundApplied runs first on every sound change.
void registerSettingsCallbacks(GCore& core, void (*soundApplied)(bool on));

// The facade's own alerts (the connection error, a forced sign-in or sign-out with the player's name) in the scene's
// language, through localize (a locale key to its text); any other alert as it came. The facade's texts stay the
// same on every host; this is how the game shows them.
std::pair<std::string, std::string> localizedAlert(const std::string& title, const std::string& message,
                                                   const std::function<std::string(std::string_view)>& localize);

} // namespace grove
