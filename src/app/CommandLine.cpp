/*
 * Turns the argument strings into an Options value, or throws CommandLineError at the first thing
 * wrong. parseCommandLine() keeps two tables keyed by flag: switches, which point at bools, and
 * valued flags, whose setters check a text and store it. One pass over the arguments looks each
 * flag up, and rules about combinations are checked after it, when the order of the flags no
 * longer matters. The number helpers are strict: the whole text must be used up, so trailing
 * characters are an error and not ignored.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>
#include <map>

namespace grove {
namespace {

// The largest width or height that --window accepts, itself included.
constexpr int MAX_WINDOW_SIDE = 16384;

// Accepts digits only: from_chars skips no spaces and takes no plus, and for an unsigned type no
// minus either. A number too large for 64 bits sets ec and is refused, not wrapped.
std::uint64_t wholeNumber(const std::string& flag, const std::string& text, std::uint64_t min) {
    std::uint64_t v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The pointer test catches leftovers: for "12x" parsing stops at the x with v = 12 and no
    // error. With min 1, "0" is told "of 1 or more"; with min 0 that phrase is left out.
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v < min)
        throw CommandLineError(fmt::format("{}: expected a whole number{}, got '{}'", flag,
                                           min > 0 ? fmt::format(" of {} or more", min) : "", text));
    return v;
}

double seconds(const std::string& flag, const std::string& text) {
    double v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // isfinite is needed because from_chars accepts "nan", and NaN would pass both range
    // comparisons. "0.02" is accepted, while "1/60" stops at the slash and is refused.
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v) || v <= 0.0 || v > 1.0)
        throw CommandLineError(fmt::format("{}: expected seconds above 0 and at most 1, got '{}'", flag, text));
    return v;
}

bool validLanguage(const std::string& s) {
    // ll, lll, ll-RR, ll_RR, zh-cn ...: letters, then optionally one separator and 2..8 letters or digits.
    std::size_t i = 0;
    // The cast matters: isalpha is undefined for negative values, which a plain char can hold for
    // bytes outside ASCII.
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
        ++i;
    if (i < 2 || i > 3)
        return false;
    if (i == s.size())
        return true;
    if (s[i] != '-' && s[i] != '_')
        return false;
    // Cannot wrap below zero, since s[i] is known to exist here. For "zh-cn" it is 5 - 2 - 1 = 2,
    // which passes; for "en-" it is 0, which does not.
    const std::size_t rest = s.size() - i - 1;
    if (rest < 2 || rest > 8)
        return false;
    // A second separator fails here: "zh-Hans-CN" has 7 characters after the first one, an allowed
    // length, but its second dash is neither letter nor digit.
    for (std::size_t k = i + 1; k < s.size(); ++k)
        if (!std::isalnum(static_cast<unsigned char>(s[k])))
            return false;
    return true;
}

} // namespace

// Written by hand, apart from the tables in parseCommandLine() and the defaults in Options. A new
// flag, an added choice or a changed default, such as the 540x960 window, has to be changed here
// too.
std::string usage() {
    return "usage: grove-cleave [options]\n"
           "  --headless             run without a window (fixed frame time, reproducible)\n"
           "  --frames N             stop after N frames\n"
           "  --fixed-dt S           seconds per frame (default 1/60 headless; given, also in a window)\n"
           "  --seed N               seed of the run's random source\n"
           "  --data-dir D           where saves live (default $XDG_DATA_HOME/grove-cleave)\n"
           "  --content-dir D        where the baked content is read from\n"
           "  --bundles DIR          run from the content bundles in DIR/ab_data (as baked into build/*/bundles)\n"
           "  --bundles-url URL      run from content bundles served at URL/ab_data, cached in the data folder\n"
           "  --bundle-variant V     the bundles' variant when none is asked for: v4k or v2k\n"
           "                         (default: v2k on a screen under 1080 pixels high, else v4k)\n"
           "  --screenshot FRAME:PATH  write a PNG of that frame (repeatable)\n"
           "  --screenshot-at EVENT[#N][+F]:PATH  write a PNG F frames after the N-th start, chop, rating,\n"
           "                         rage, god or loss of play (repeatable)\n"
           "  --events-out FILE      write every moment of play to FILE, one JSON object a line (the game only)\n"
           "  --window WxH           window size in pixels (default 540x960)\n"
           "  --fullscreen           start full screen (F11 or Alt+Enter toggles)\n"
           "  --lang CODE            language, for example en or zh-cn\n"
           "  --character N          start on character N (1 to 6) when it is unlocked\n"
           "  --log-level L          debug, info, warning, error or off\n"
           "  --demo                 show the engine's demonstration scene instead of the game\n"
           "  --autoplay             play by pressing chop automatically\n"
           "  --autoplay-skill P     chance 0..1 that an automatic press is centred (default 0.9)\n"
           "  --autoplay-plan P      play (default), idle (never swings), barrels (strikes barrels too), late\n"
           "                         (strikes just after a log has passed), god (plays until god mode, then\n"
           "                         stops swinging) or tour (plays; after the first run also watches the bonus\n"
           "                         video and chooses another character on the characters screen)\n"
           "  --exit-after-runs K    quit after K runs have ended\n"
           "  --no-render            headless: draw only the frames a screenshot is taken of (the default with\n"
           "                         --autoplay; the pictures are the same)\n"
           "  --render               headless: draw every frame\n"
           "  --help                 show this text\n";
}

// The setters and switches refer to the local o, so the tables are of use only within this call.
// After a throw the half-filled Options is lost, so a caller never sees a partial result.
Options parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    using Setter = std::function<void(const std::string&)>;
    // The loop below refuses empty values before it calls a setter. The setters can rely on a
    // non-empty text, and an empty string in Options means that the flag was not given.
    const std::map<std::string, Setter> valued = {
        {"--frames", [&](const std::string& v) { o.frames = wholeNumber("--frames", v, 1); }},
        {"--fixed-dt",
         [&](const std::string& v) {
             o.fixedDt = seconds("--fixed-dt", v);
             // Lets an explicit value be told from the default, even when both are the same
             // number.
             o.fixedDtGiven = true;
         }},
        {"--seed", [&](const std::string& v) { o.seed = wholeNumber("--seed", v, 0); }},
        {"--character",
         [&](const std::string& v) {
             // The length test comes first, so "06" and "12" are refused, and one digit then
             // converts by subtraction: '3' gives 3. 0 is not accepted, as it stands for the
             // stored character.
             if (v.size() != 1 || v[0] < '1' || v[0] > '6')
                 throw CommandLineError(fmt::format("--character: expected 1 to 6, got '{}'", v));
             o.character = v[0] - '0';
         }},
        {"--exit-after-runs", [&](const std::string& v) { o.exitAfterRuns = wholeNumber("--exit-after-runs", v, 1); }},
        {"--autoplay-skill",
         [&](const std::string& v) {
             char* end = nullptr;
             const double p = std::strtod(v.c_str(), &end);
             // Written as a negated range so that NaN, for which both comparisons are false, is
             // refused too. The end test refuses leftovers, as in "0.5x".
             if (end != v.c_str() + v.size() || !(p >= 0.0 && p <= 1.0))
                 throw CommandLineError(fmt::format("--autoplay-skill: expected a number from 0 to 1, got '{}'", v));
             o.autoplaySkill = p;
         }},
        {"--autoplay-plan",
         [&](const std::string& v) {
             if (v != "play" && v != "idle" && v != "barrels" && v != "late" && v != "god" && v != "tour")
                 throw CommandLineError(
                     fmt::format("--autoplay-plan: expected play, idle, barrels, late, god or tour, got '{}'", v));
             o.autoplayPlan = v;
         }},
        {"--data-dir", [&](const std::string& v) { o.dataDir = v; }},
        {"--content-dir", [&](const std::string& v) { o.contentDir = v; }},
        {"--bundles", [&](const std::string& v) { o.bundlesDir = v; }},
        {"--bundles-url",
         [&](const std::string& v) {
             // Looks at the scheme alone, in lower case; the rest of the URL is taken as given.
             if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                 throw CommandLineError(fmt::format("--bundles-url: expected an http:// or https:// URL, got '{}'", v));
             o.bundlesUrl = v;
         }},
        {"--bundle-variant",
         [&](const std::string& v) {
             // Checked here because bundleVariantFor() hands the option on unchanged.
             if (v != "v2k" && v != "v4k")
                 throw CommandLineError(fmt::format("--bundle-variant: expected v2k or v4k, got '{}'", v));
             o.bundleVariant = v;
         }},
        {"--events-out", [&](const std::string& v) { o.eventsOut = v; }},
        {"--screenshot",
         [&](const std::string& v) {
             // Splits at the first colon, so the path may hold more of them: "30:a:b.png" is frame
             // 30 and path "a:b.png". An empty frame or path is refused next.
             const auto colon = v.find(':');
             if (colon == std::string::npos || colon == 0 || colon + 1 == v.size())
                 throw CommandLineError(fmt::format("--screenshot: expected FRAME:PATH, got '{}'", v));
             o.screenshots.push_back({wholeNumber("--screenshot", v.substr(0, colon), 1), v.substr(colon + 1)});
         }},
        {"--screenshot-at",
         [&](const std::string& v) {
             const auto colon = v.find(':');
             if (colon == std::string::npos || colon == 0 || colon + 1 == v.size())
                 throw CommandLineError(fmt::format("--screenshot-at: expected EVENT[#N][+F]:PATH, got '{}'", v));
             std::string moment = v.substr(0, colon);
             EventScreenshotRequest r;
             r.path = v.substr(colon + 1);
             // The delay is cut off first because it comes last. "chop#3+10" gives delay 10 and
             // leaves "chop#3", then occurrence 3 and "chop". Looking for '#' first would pass
             // "3+10" to wholeNumber(), which refuses it; "chop+10#3" fails for the same reason.
             if (const auto plus = moment.find('+'); plus != std::string::npos) {
                 r.delayFrames = wholeNumber("--screenshot-at", moment.substr(plus + 1), 0);
                 moment.resize(plus);
             }
             if (const auto hash = moment.find('#'); hash != std::string::npos) {
                 // Occurrences count from 1, so "#0" is an error, while "+0" is allowed and equals
                 // leaving the delay out.
                 r.occurrence = wholeNumber("--screenshot-at", moment.substr(hash + 1), 1);
                 moment.resize(hash);
             }
             static const char* const moments[] = {"start", "chop", "rating", "rage", "god", "loss"};
             // Compared only after both suffixes are gone, so the message quotes the bare event
             // name.
             if (std::find(std::begin(moments), std::end(moments), moment) == std::end(moments))
                 throw CommandLineError(
                     fmt::format("--screenshot-at: expected start, chop, rating, rage, god or loss, got '{}'", moment));
             r.event = moment;
             o.eventScreenshots.push_back(std::move(r));
         }},
        {"--window",
         [&](const std::string& v) {
             const auto x = v.find('x');
             // Parses one side, but quotes the whole value in its error. n is signed, so "-5" does
             // parse and is caught by n < 1.
             auto side = [&](const std::string& s) {
                 int n = 0;
                 const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
                 if (s.empty() || ec != std::errc() || p != s.data() + s.size() || n < 1 || n > MAX_WINDOW_SIDE)
                     throw CommandLineError(fmt::format("--window: expected WIDTHxHEIGHT, got '{}'", v));
                 return n;
             };
             if (x == std::string::npos)
                 throw CommandLineError(fmt::format("--window: expected WIDTHxHEIGHT, got '{}'", v));
             // For "540x960x2" the split at the first x leaves "960x2" as the height, which side()
             // refuses because of what follows the number.
             o.windowWidth = side(v.substr(0, x));
             o.windowHeight = side(v.substr(x + 1));
         }},
        {"--lang",
         [&](const std::string& v) {
             if (!validLanguage(v))
                 throw CommandLineError(fmt::format("--lang: expected a language code like en or zh-cn, got '{}'", v));
             o.lang = v;
         }},
        {"--log-level",
         [&](const std::string& v) {
             if (!engine::parseLogLevel(v, o.logLevel))
                 throw CommandLineError(
                     fmt::format("--log-level: expected debug, info, warning, error or off, got '{}'", v));
         }},
    };
    // These can only turn something on, so repeating a switch changes nothing.
    const std::map<std::string, bool*> switches = {{"--headless", &o.headless},
                                                   {"--fullscreen", &o.fullscreen},
                                                   {"--help", &o.help},
                                                   {"--demo", &o.demo},
                                                   {"--autoplay", &o.autoplay},
                                                   {"--no-render", &o.noRender},
                                                   {"--render", &o.renderEveryFrame}};

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> value;
        // Splits at the first '=', so "--data-dir=a=b" gives the value "a=b". Text without a
        // leading "--" is not split and shows up whole in the error.
        if (const auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        if (const auto s = switches.find(flag); s != switches.end()) {
            // Refuses "--headless=1" and likewise "--headless=0", which would otherwise turn the
            // switch on.
            if (value)
                throw CommandLineError(fmt::format("{} takes no value", flag));
            *s->second = true;
            continue;
        }
        const auto v = valued.find(flag);
        if (v == valued.end()) {
            // Only the wording differs between the two errors. The empty test guards flag[0], so
            // an empty argument is reported as unexpected.
            if (!flag.empty() && flag[0] == '-')
                throw CommandLineError(fmt::format("unknown option '{}'", flag));
            throw CommandLineError(fmt::format("unexpected argument '{}'", flag));
        }
        if (!value) {
            if (i + 1 >= args.size())
                throw CommandLineError(fmt::format("{} needs a value", flag));
            // Steps past the value so that the loop does not read it as a flag. It is taken even
            // if it begins with dashes: "--frames --headless" fails in wholeNumber(), which quotes
            // '--headless'.
            value = args[++i];
        }
        // Catches both "--lang=" and an empty string passed as the next argument.
        if (value->empty())
            throw CommandLineError(fmt::format("{} needs a value", flag));
        v->second(*value);
    }
    if (o.noRender && o.renderEveryFrame)
        throw CommandLineError("--no-render and --render exclude each other");
    // Both flags cannot be set at this point, as the check before has thrown, so the message names
    // the one that was given.
    if ((o.noRender || o.renderEveryFrame) && !o.headless)
        throw CommandLineError(fmt::format("{} needs --headless", o.noRender ? "--no-render" : "--render"));
    if (!o.bundlesDir.empty() && !o.bundlesUrl.empty())
        throw CommandLineError("--bundles and --bundles-url exclude each other");
    return o;
}

// Without --headless this is false. Headless, --autoplay alone gives true, --autoplay with
// --render gives false, and neither --autoplay nor --no-render gives false, so every frame is
// drawn.
bool drawsOnlyScreenshots(const Options& options) {
    return options.headless && !options.renderEveryFrame && (options.noRender || options.autoplay);
}

} // namespace grove
