// Points the settings and game-services screens at the game core, and the core's callbacks at the scene's screens.
#pragma once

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

} // namespace grove
