/*
 * Puts the Chinese or the normal picture on an image at start, asking the locale first, then the
 * supplied edition source, then the game core.
 */
#include "ui/UIChinaButtonSwither.h"

#include "ui/StringUtils.h"

#include "engine/gfx/TextureAtlas.h"
#include "engine/ui/Image.h"
#include "game/GCore.h"

namespace grove {

bool UIChinaButtonSwither::showsChinese() const {
    if (localization && StringUtils::IsLocaleChinese(*localization))
        return true;
    // Once set, this source decides alone: its false is not checked against the core.
    if (chineseVersionSource)
        return chineseVersionSource();
    return GCore::hasInstance() && GCore::get().isCoreInitialized() && GCore::get().isChineseVersion();
}

void UIChinaButtonSwither::start() {
    engine::ui::Image* target = image.get();
    if (!target || !atlas)
        return;
    target->setSprite(*atlas, showsChinese() ? chinaSprite : normalSprite);
}

} // namespace grove
