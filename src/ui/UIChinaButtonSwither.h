// An image that shows its Chinese picture in the Chinese locale or the Chinese edition.
#pragma once

#include "engine/core/Behaviour.h"

#include <functional>
#include <string>

namespace engine::gfx {
class TextureAtlas;
}
namespace engine::locale {
class Localization;
}
namespace engine::ui {
class Image;
}

namespace grove {

// At start the image takes chinaSprite when StringUtils::IsLocaleChinese(localization) or the edition is
// Chinese, else normalSprite (regions of atlas). The atlas and the localisation are the scene's and must
// outlive the object; without a localisation only the edition counts.
class UIChinaButtonSwither : public engine::Behaviour {
public:
    engine::ComponentHandle<engine::ui::Image> image;
    const engine::gfx::TextureAtlas* atlas = nullptr;
    std::string normalSprite;
    std::string chinaSprite;
    const engine::locale::Localization* localization = nullptr;
    // The core's isChineseVersion; absent: asked of the game core when it is initialised, else false.
    std::function<bool()> chineseVersionSource;

    bool showsChinese() const;

protected:
    void start() override;
};

} // namespace grove
