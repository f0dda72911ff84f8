// The request for the first content bundle that start-up hands to the services facade.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace grove {

// Set once on construction; lists of bundle names are null when not given (meaning as in the bundle manager).
struct InitialSceneLoader {
    using Names = std::optional<std::vector<std::string>>;

    std::string assetBundle;
    std::optional<std::string> variant;
    std::optional<std::string> lang;
    std::optional<std::string> country;
    Names ignoreDependencyBundles;
    Names extractBundles;

    InitialSceneLoader(std::string bundle, Names ignored, Names extract)
        : assetBundle(std::move(bundle)), ignoreDependencyBundles(std::move(ignored)),
          extractBundles(std::move(extract)) {}
    InitialSceneLoader(std::string bundle, std::optional<std::string> bundleVariant, Names ignored, Names extract)
        : assetBundle(std::move(bundle)), variant(std::move(bundleVariant)),
          ignoreDependencyBundles(std::move(ignored)), extractBundles(std::move(extract)) {}
    InitialSceneLoader(std::string bundle, std::optional<std::string> bundleVariant, std::optional<std::string> language,
                       std::optional<std::string> countryCode, Names ignored, Names extract)
        : assetBundle(std::move(bundle)), variant(std::move(bundleVariant)), lang(std::move(language)),
          country(std::move(countryCode)), ignoreDependencyBundles(std::move(ignored)),
          extractBundles(std::move(extract)) {}
};

} // namespace grove
