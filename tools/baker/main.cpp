// grove-baker: turns the authored sources under content/ into what the game loads.
#include "AtlasBaker.h"
#include "AudioWriter.h"
#include "BakeError.h"
#include "BundleBaker.h"
#include "ContentChecker.h"
#include "DataValidator.h"
#include "FontSubsetter.h"
#include "Gallery.h"
#include "JsonFile.h"
#include "SkeletonBaker.h"
#include "SoundSynth.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace grove::baker;

namespace {

// Printed to stderr when no command is given and after an unknown one. It is passed as an argument
// to "%s", never as the format, so a percent sign in the text stays literal. The text is not
// derived from run(), so a new command or option has to be added in both places.
constexpr const char* USAGE = R"(usage: grove-baker COMMAND [OPTIONS]

  atlas   --src DIR --name NAME --out DIR      rasterise art/NAME/*.svg into two atlases (1x and half)
  data    --src DIR --file REL --out DIR       validate a data asset against its schema and copy it
  sound   --src DIR --recipe REL --out DIR     synthesise audio/sfx/X.json to sfx/X.wav, audio/music/X.json to music/X.ogg
  skeleton --src DIR --file REL --out DIR     check a skeleton against the baked atlas it names and copy it
  font    --font FILE [--face N] --locale FILE... [--extra TEXT] [--ascii yes|no] --out FILE
                                               subset a font to the characters of the locale tables
                                               (plus printable ASCII unless --ascii no)
  gallery --content-dir DIR --out DIR [--poses N]
                                               contact sheets of every baked atlas region, both scales, scene
                                               previews and pose sheets of every skeleton's animations
  bundles --content-dir DIR --out DIR [--base-url U] [--quality-tag Q] [--web NAME]...
                                               pack baked content into bundles with their manifests
  check   --content-dir DIR                    list every problem of a baked content directory
)";

// The parsed command line. Values stay plain strings under their option name without the dashes;
// run() converts them where it needs a number or a path.
struct Options {
    // Values in command-line order. A repeated option appends, which is how --locale and --web
    // collect several entries.
    std::map<std::string, std::vector<std::string>> values;
    // For required options: throws when the option is absent. The last value wins, so "--out a
    // --out b" gives b. The reference points into this map and lives as long as the Options
    // object.
    const std::string& one(const std::string& key) const {
        auto it = values.find(key);
        if (it == values.end() || it->second.empty())
            throw BakeError("missing option --" + key);
        return it->second.back();
    }
    std::string get(const std::string& key, const std::string& fallback) const {
        auto it = values.find(key);
        return it == values.end() || it->second.empty() ? fallback : it->second.back();
    }
};

// Starts at index 2 because argv[0] is the program and argv[1] the command. Each option must be
// followed by a value, so a trailing "--out" is rejected like a stray word. Option names are not
// checked here.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) != 0 || i + 1 >= argc)
            throw BakeError("unexpected argument '" + a + "'");
        // The pre-increment consumes the value, so the loop's own step lands on the next option. A
        // value is taken as it is, even when it begins with "--".
        o.values[a.substr(2)].push_back(argv[++i]);
    }
    return o;
}

// Relative paths given on the command line must stay inside their root, so a bad argument cannot
// make the baker read or write elsewhere.
const std::string& insideRoot(const std::string& rel) {
    // The test is on whole path components: "a/../b" is refused although it would resolve inside
    // the root, while a file called "..a" passes.
    const fs::path p(rel);
    if (p.empty() || p.is_absolute())
        throw BakeError("'" + rel + "' must be a path relative to the content directory");
    for (const auto& part : p)
        if (part == "..")
            throw BakeError("'" + rel + "' must not leave the content directory");
    return rel;
}

// audio/sfx/chop_1.json -> sfx/chop_1.wav; audio/music/theme.json -> music/theme.ogg
fs::path soundOutput(const std::string& recipe) {
    // Walks the path by component: for audio/music/theme.json the first, "audio", is checked and
    // dropped, "music" and "theme.json" are appended, and the extension is replaced last.
    fs::path rel = recipe;
    auto it = rel.begin();
    if (it == rel.end() || *it != "audio")
        throw BakeError(recipe + ": sound recipes live under audio/");
    fs::path out;
    for (++it; it != rel.end(); ++it)
        out /= *it;
    // The begin/end test keeps a recipe of just "audio", which leaves nothing in out, from
    // dereferencing an end iterator.
    const bool music = out.begin() != out.end() && *out.begin() == "music";
    out.replace_extension(music ? ".ogg" : ".wav");
    return out;
}

// Runs one command and returns the exit code: 0 for success, 1 when validation lists problems, 2
// for an unknown command. Other failures leave as exceptions that main() turns into 1.
int run(const std::string& command, const Options& o) {
    if (command == "atlas") {
        AtlasBaker(o.one("src"), insideRoot(o.one("name"))).bake(o.one("out"));
        return 0;
    }
    if (command == "data") {
        const std::string rel = insideRoot(o.one("file"));
        const auto errors = DataValidator(o.one("src")).validateFile(rel);
        for (const auto& e : errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        if (!errors.empty())
            return 1;
        // Reached only without errors, so an invalid asset writes nothing. The file is parsed and
        // dumped again rather than copied byte for byte, which gives the output the stable layout
        // of dumpJson.
        writeTextFile(fs::path(o.one("out")) / rel, dumpJson(readJsonFile(fs::path(o.one("src")) / rel)));
        return 0;
    }
    if (command == "skeleton") {
        // Problems arrive as a BakeError here, not as a list as in the data command, so main()
        // prints them.
        SkeletonBaker::bake(o.one("src"), insideRoot(o.one("file")), o.one("out"));
        return 0;
    }
    if (command == "sound") {
        const std::string rel = insideRoot(o.one("recipe"));
        const auto recipe = readJsonFile(fs::path(o.one("src")) / rel);
        const SoundBuffer sound = SoundSynth::render(recipe, rel);
        const fs::path out = fs::path(o.one("out")) / soundOutput(rel);
        // The extension picked by soundOutput also picks the encoder, so the recipe's folder alone
        // decides between Ogg and WAV.
        writeBinaryFile(out, out.extension() == ".ogg" ? AudioWriter::encodeOgg(sound) : AudioWriter::encodeWav(sound));
        return 0;
    }
    if (command == "font") {
        std::set<char32_t> cps = FontSubsetter::codepointsOfText(o.get("extra", ""));
        // Numbers, names and punctuation can reach any text at run time, so printable ASCII always stays.
        if (o.get("ascii", "yes") == "yes")
            for (char32_t c = 0x20; c < 0x7f; ++c)
                cps.insert(c);
        // All tables feed one set, so a single font serves every locale given and a shared
        // character is held once.
        for (const auto& locale : o.values.at("locale")) {
            const auto more = FontSubsetter::codepointsOfLocale(locale);
            cps.insert(more.begin(), more.end());
        }
        FontSubsetter::subset(o.one("font"), static_cast<unsigned>(std::stoul(o.get("face", "0"))), cps, o.one("out"));
        return 0;
    }
    if (command == "gallery") {
        for (const auto& sheet : Gallery::render(o.one("content-dir"), o.one("out")))
            std::printf("%s\n", sheet.c_str());
        for (const auto& scene : Gallery::renderScenes(o.one("content-dir"), o.one("out")))
            std::printf("%s\n", scene.c_str());
        for (const auto& poses :
             Gallery::renderPoses(o.one("content-dir"), o.one("out"), std::stoi(o.get("poses", "6"))))
            std::printf("%s\n", poses.c_str());
        return 0;
    }
    if (command == "bundles") {
        grove::BundleBakeOptions options;
        options.baseUrl = o.get("base-url", "");
        options.qualityTag = o.get("quality-tag", "");
        // Looked up directly because having no --web is valid and leaves the option's default in
        // place.
        if (auto it = o.values.find("web"); it != o.values.end())
            options.web = it->second;
        for (const auto& b : grove::bakeBundles(o.one("content-dir"), o.one("out"), options))
            std::printf("%s %llu\n", b.fileName.c_str(), static_cast<unsigned long long>(b.size));
        return 0;
    }
    if (command == "check") {
        const auto problems = ContentChecker(o.one("content-dir")).check();
        for (const auto& p : problems)
            std::fprintf(stderr, "%s\n", p.c_str());
        return problems.empty() ? 0 : 1;
    }
    std::fprintf(stderr, "grove-baker: unknown command '%s'\n%s", command.c_str(), USAGE);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "%s", USAGE);
        return 2;
    }
    try {
        // parse() runs inside the try and before run(), so a malformed option is reported first,
        // even when the command is unknown, and exits with 1 rather than 2.
        return run(argv[1], parse(argc, argv));
    } catch (const BakeError& e) {
        std::fprintf(stderr, "grove-baker %s: %s\n", argv[1], e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grove-baker %s: %s\n", argv[1], e.what());
    }
    return 1;
}
