// What every one of the six characters must bring for the play scene and the screens, whether or not its files name it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace grove::baker {

// Appends one problem per missing item, each "<file>: <Character>: <what is missing>": an entry in each list (both
// editions of asset_characters.json and ui_characters.json, the scoreboard's themes, the audio manager's themes with a
// playable group); per configuration every log piece of the log look (log1..5 seg0..3 and cut, tnt1, tnt2) and a
// splinter, both figures with the animations and swing events the player plays (the player's defaults where the
// figure names none) and every region their skeletons draw in the parts' atlas, a background layer, the ground
// decoration, and the raised modes' fires and the barrels' explosion with their animations; per display data its
// texts in every locale table. Files that are missing or unreadable are left to the other checks.
void checkCharacterRequirements(const std::filesystem::path& contentDir, std::vector<std::string>& problems);

} // namespace grove::baker
