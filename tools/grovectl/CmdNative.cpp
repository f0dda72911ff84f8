// grovectl native: runs the services facade's start-up on the simulator and prints every message
// (grovectl native [run] [--data-dir DIR]), or checks native reply texts (grovectl native check).
// The check prints only payload keys (real replies may carry tokens and player ids); the run prints
// whole payloads because the simulator's are fixed test values.
#include "Commands.h"

#include "native/BaseCore.h"
#include "native/CoreNativeBehaviour.h"
#include "native/NativeWire.h"

#include "storage/BGTask.h"
#include "storage/Storage2.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

namespace grovectl {
namespace {

namespace fs = std::filesystem;

// Drives the services start-up without a real frame loop, or checks reply lines from standard
// input. For a run, cmdNative fills RunSettings, and run prepares a data directory, starts a
// RunCore and steps the native behaviour until the start-up callback fires or the game time runs
// out. It then prints the state the core reached and takes everything down in order. check is
// independent of all this and only parses text. Both return 0 on success and 1 on failure; bad
// arguments give 2.
constexpr const char* USAGE = "usage: grovectl native [run] [--data-dir DIR] [--no-game-services]\n"
                              "                       [--consent-publisher-id ID] [--privacy-policy-url URL]\n"
                              "       grovectl native check < replies.txt\n";

// Settings of the run; the defaults stand in for the game's own configuration.
struct RunSettings {
    // When empty, run makes a temporary directory and deletes it at the end; a directory named by
    // the user is kept.
    std::string dataDir;
    bool gameServices = true;
    std::string publisherId = "pub-grove-cleave-test";
    std::string privacyPolicyUrl = "https://127.0.0.1/privacy";
    float frameSeconds = 1.0f / 60.0f;
    // Limit in game time, not wall time: at 1/60 s a frame it allows about 3600 frames, which run
    // without any waiting between them.
    float maxSeconds = 60.0f;
};

// Supplies the consent values that BaseCore asks for through its virtual methods. It keeps a
// reference to the settings, so they must outlive the core; in run they belong to cmdNative, which
// satisfies this.
class RunCore : public grove::BaseCore {
public:
    explicit RunCore(const RunSettings& settings) : BaseCore(false), settings_(settings) {}

protected:
    std::string onGetConsentPrivacyPolicyUrl() override { return settings_.privacyPolicyUrl; }
    std::string onGetConsentPublisherId() override { return settings_.publisherId; }

private:
    const RunSettings& settings_;
};

const char* platformName(grove::Platform p) {
    switch (p) {
    case grove::Platform::iOS:
        return "iOS";
    case grove::Platform::Android:
        return "Android";
    case grove::Platform::OSX:
        return "OSX";
    case grove::Platform::WSA:
        return "WSA";
    case grove::Platform::ThirdParty:
        return "ThirdParty";
    case grove::Platform::Tizen:
        return "Tizen";
    case grove::Platform::Switch:
        return "Switch";
    case grove::Platform::Other:
        return "Other";
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return "?";
}

const char* loginName(grove::BaseCore::LoginStatus s) {
    switch (s) {
    case grove::BaseCore::LoginStatus::Signed:
        return "Signed";
    case grove::BaseCore::LoginStatus::NotSigned:
        return "NotSigned";
    case grove::BaseCore::LoginStatus::Error:
        return "Error";
    }
    return "?";
}

const char* serviceName(grove::BaseCore::GameService s) {
    using S = grove::BaseCore::GameService;
    switch (s) {
    case S::None:
        return "None";
    case S::Play:
        return "Play";
    case S::GameCenter:
        return "GameCenter";
    case S::GameCircle:
        return "GameCircle";
    case S::XBox:
        return "XBox";
    case S::Facebook:
        return "Facebook";
    case S::Samsung:
        return "Samsung";
    }
    return "?";
}

void printMessage(bool sent, const grove::NativeMessage& m) {
    // The trailing space in "sent " lines the columns up with "reply". Invalid UTF-8 in a payload
    // is replaced, because dump would throw on it by default, and the indent of -1 keeps each
    // message on one line.
    std::printf("%s component %d command %d request %d arg1 %d arg2 %d data %s\n", sent ? "sent " : "reply",
                m.component, m.command, m.reqId, m.arg1, m.arg2,
                m.data.dump(-1, ' ', false, grove::Json::error_handler_t::replace).c_str());
}

int run(const RunSettings& settings) {
    bool ownDir = false;
    fs::path dir = settings.dataDir;
    if (dir.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "grovectl-native-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so tmpl must be a
        // modifiable buffer and holds the real path afterwards.
        if (!::mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "cannot make a temporary data directory\n");
            return 1;
        }
        dir = tmpl;
        ownDir = true;
    } else {
        std::error_code ec;
        fs::create_directories(dir, ec);
        // create_directories reports no error for a directory that already exists, so an earlier
        // data directory can be used again.
        if (ec || !fs::is_directory(dir)) {
            std::fprintf(stderr, "cannot use data directory %s\n", dir.c_str());
            return 1;
        }
    }
    grove::Storage2::Environment env;
    env.persistentDataPath = dir.string();
    // The storage path is set before the core is built, so that start-up already works in the
    // chosen directory.
    grove::Storage2::setEnvironment(env);

    int status = 0;
    {
        RunCore core(settings);
        // The trace and the alert callback are installed before initCore, so messages sent during
        // that call are printed too.
        core.getNComm().setTrace(printMessage);
        core.setGenericAlertCB([](const std::string& title, const std::string& message, const auto&) {
            std::printf("alert %s: %s\n", title.c_str(), message.c_str());
        });
        if (settings.gameServices)
            core.setShouldInitGameServices(1, 3);
        bool done = false;
        core.initCore([&done] { done = true; });

        auto* bh = grove::CoreNativeBehaviour::instance();
        auto queueTime = grove::CQueue::Clock::now();
        const auto frame = std::chrono::duration_cast<grove::CQueue::Clock::duration>(
            std::chrono::duration<float>(settings.frameSeconds));
        // Time is simulated: t and queueTime advance by the same frame length in each pass, and
        // nothing sleeps. A missing behaviour instance skips the loop, and the run then counts as
        // unfinished unless initCore has already called back.
        for (float t = 0; !done && bh && t < settings.maxSeconds; t += settings.frameSeconds) {
            grove::BGTask::waitIdle(); // store work finishes before the frame that drains its results
            queueTime += frame;
            bh->update(settings.frameSeconds, queueTime);
        }
        grove::BGTask::waitIdle();
        if (!done) {
            std::printf("initialisation did not finish within %.0f s of game time\n", settings.maxSeconds);
            status = 1;
        }
        // Requires both the core's own flag and the callback, so the line says yes only when the
        // two agree.
        std::printf("initialised %s\n", core.isCoreInitialized() && done ? "yes" : "no");
        std::printf("platform %s store variant %d games variant %d\n", platformName(core.getPlatform()),
                    core.getStoreVariant(), core.getGamesVariant());
        // Without reported capabilities a default-constructed set is printed, which keeps the line
        // in the same form.
        const auto cap = core.getPlatformCapabilities().value_or(grove::PlatformCapabilities());
        std::printf("device tv %d watch %d tablet %d tablet-small %d virtual-nav-bar %d console %d\n", cap.isTV,
                    cap.isWatch, cap.isTablet, cap.isTabletSmall, cap.hasVirtualNavBar, core.isPlatformConsole());
        std::printf("display %s\n",
                    core.getConnectedDisplayInfo() ? core.getConnectedDisplayInfo()->toString().c_str() : "none");
        std::printf("consent requested %d required %d non-personalised %d\n", core.hasRequestedConsent(),
                    core.requiresConsent(), core.getConsentNPA());
        std::printf("game services %s sign-in %s\n", serviceName(core.getGamesServiceType()),
                    loginName(core.getLoginStatus()));
    }
    // The block above has ended, so the core is already destroyed. Background work is then awaited
    // before the behaviour instance goes and the temporary directory is removed, since a late
    // store write would otherwise meet a directory being deleted.
    grove::BGTask::waitIdle();
    grove::CoreNativeBehaviour::destroyInstance();
    if (ownDir) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return status;
}

int check() {
    int bad = 0;
    std::string line;
    // The number grows for blank lines as well, so it matches the line in the input. A malformed
    // line is counted and the rest are still checked.
    for (int number = 1; std::getline(std::cin, line); ++number) {
        if (line.empty())
            continue;
        std::string error;
        auto reply = grove::NativeWire::parseReply(line, error);
        if (!reply) {
            ++bad;
            std::printf("%d: malformed: %s\n", number, error.c_str());
            continue;
        }
        std::string keys;
        // Keys are gathered from objects only. A payload that is neither an object nor null, such
        // as an array, is therefore shown as {}.
        if (reply->data.is_object())
            for (const auto& item : reply->data.items())
                keys += (keys.empty() ? "" : ",") + item.key();
        std::printf("%d: ok component %d command %d request %d arg1 %d arg2 %d data %s\n", number, reply->component,
                    reply->command, reply->reqId, reply->arg1, reply->arg2,
                    reply->data.is_null() ? "null" : ("{" + keys + "}").c_str());
    }
    return bad == 0 ? 0 : 1;
}

} // namespace

int cmdNative(const Args& args) {
    // check must stand alone; with further arguments it reaches the option loop below and ends in
    // the usage error.
    if (args.size() == 1 && args[0] == "check")
        return check();
    RunSettings settings;
    std::size_t i = 0;
    if (i < args.size() && args[i] == "run")
        ++i;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that lacks its value fails its own test and drops through to the usage
        // message, so args[++i] stays in range.
        const bool hasValue = i + 1 < args.size();
        if (a == "--data-dir" && hasValue)
            settings.dataDir = args[++i];
        else if (a == "--consent-publisher-id" && hasValue)
            settings.publisherId = args[++i];
        else if (a == "--privacy-policy-url" && hasValue)
            settings.privacyPolicyUrl = args[++i];
        else if (a == "--no-game-services")
            settings.gameServices = false;
        else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    return run(settings);
}

} // namespace grovectl
