// Running the desktop game from content bundles: every bundle of the manifests is loaded through the services
// facade's bundle manager and its files are placed in one folder, which then serves as the content folder.
#pragma once

#include "app/CommandLine.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace grove {

class BaseCore;

// The facade's bundle settings for these options (none when they ask for no bundles).
bool configureBundles(BaseCore& core, const Options& options, const std::filesystem::path& dataDir);

// Loads "mainbundle" and then every other bundle the manifest meta lists (in the loader's default variant and
// language), and writes their files into `folder` (emptied first). Steps the manager itself: it runs before
// the engine's first frame. The error, or none.
std::optional<std::string> mountBundledContent(BaseCore& core, const std::filesystem::path& folder,
                                               std::chrono::milliseconds limit = std::chrono::seconds(120));

} // namespace grove
