// Device facts the native side reports once at start-up.
#pragma once

namespace grove {

// Holds yes/no device facts as plain flags that start out false; two values are equal only when
// every flag matches.
struct PlatformCapabilities {
    PlatformCapabilities() = default;
    // All parameters are bools, so swapped arguments still compile; new callers must follow this
    // order exactly.
    PlatformCapabilities(bool isTV, bool isWatch, bool isTablet, bool isTabletSmall, bool hasFacebook,
                         bool facebookIsDiverted, bool hasVirtualNavBar)
        : isTV(isTV), isWatch(isWatch), isTablet(isTablet), isTabletSmall(isTabletSmall), hasFacebook(hasFacebook),
          facebookIsDiverted(facebookIsDiverted), hasVirtualNavBar(hasVirtualNavBar) {}

    bool isTV = false;
    bool isWatch = false;
    bool isTablet = false;
    bool isTabletSmall = false;
    bool hasFacebook = false;
    bool facebookIsDiverted = false;
    bool hasVirtualNavBar = false;

    bool operator==(const PlatformCapabilities&) const = default;
};

} // namespace grove
