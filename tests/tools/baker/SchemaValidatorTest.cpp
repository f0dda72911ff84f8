/*
 * Tests validation at two levels: SchemaValidator on JSON values in memory, and DataValidator on
 * files that an index of glob rules ties to schemas. One small schema serves both, passed in
 * directly for the first and written to a temporary folder for the second. Most checks look for
 * part of a message, so wording around it may change, but the field path must be right. The last
 * test covers the glob matching on its own.
 */
#include "SchemaValidator.h"
#include "DataValidator.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace grove::baker;
using Json = nlohmann::ordered_json;

namespace {

// The root is strict: three fields are required and unlisted ones are refused, while count and
// mode may be left out. Clips reach their rules through a $ref, and a clip itself does not forbid
// extra fields.
const Json SCHEMA = Json::parse(R"({
  "type": "object", "required": ["name", "speed", "clips"], "additionalProperties": false,
  "properties": {
    "name": {"type": "string", "minLength": 1},
    "speed": {"type": "number", "minimum": 0, "maximum": 10},
    "count": {"type": "integer"},
    "mode": {"enum": ["Normal", "Rage"]},
    "clips": {"type": "array", "minItems": 1, "items": {"$ref": "#/definitions/clip"}}
  },
  "definitions": {"clip": {"type": "object", "required": ["file"], "properties": {"file": {"type": "string"}}}}
})");

} // namespace

TEST(SchemaValidator, ReportsEachBrokenFieldByPath) {
    struct Case {
        const char* name;
        const char* data;
        const char* expected; // empty: valid
    };
    // Each broken case has a single fault, so the first error is the one to compare. Valid cases
    // keep the limits from being too strict: speed 7 is an integer but satisfies number, whereas
    // count 1.5 does not satisfy integer.
    const std::vector<Case> cases = {
        {"valid", R"({"name": "a", "speed": 2, "clips": [{"file": "x.wav"}]})", ""},
        {"integer counts as number", R"({"name": "a", "speed": 7, "count": 3, "clips": [{"file": "x"}]})", ""},
        {"missing field", R"({"name": "a", "clips": [{"file": "x"}]})", "field 'speed': missing"},
        {"wrong type", R"({"name": "a", "speed": "fast", "clips": [{"file": "x"}]})",
         "field 'speed': expected number, got string"},
        {"fraction where integer", R"({"name": "a", "speed": 1, "count": 1.5, "clips": [{"file": "x"}]})",
         "field 'count': expected integer, got number"},
        {"above maximum", R"({"name": "a", "speed": 11, "clips": [{"file": "x"}]})", "above the maximum"},
        {"unknown field", R"({"name": "a", "speed": 1, "clips": [{"file": "x"}], "sped": 1})",
         "field 'sped': unknown field"},
        {"not in enum", R"({"name": "a", "speed": 1, "mode": "Calm", "clips": [{"file": "x"}]})",
         "field 'mode': value \"Calm\" is not one of"},
        {"nested through $ref", R"({"name": "a", "speed": 1, "clips": [{"file": "x"}, {"file": 3}]})",
         "field 'clips[1].file': expected string, got integer"},
        {"empty list", R"({"name": "a", "speed": 1, "clips": []})", "field 'clips': needs at least 1"},
        {"root not an object", R"([1, 2])", "field '(root)': expected object, got array"},
    };
    const SchemaValidator validator(SCHEMA);
    for (const auto& c : cases) {
        const auto errors = validator.validate(Json::parse(c.data));
        // An empty expected text would be found in any message, so valid cases are handled apart
        // and must give no errors at all.
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(errors.empty()) << c.name << ": " << (errors.empty() ? "" : errors[0]);
            continue;
        }
        // Stops the test here if nothing was reported, because the next line reads errors[0].
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << c.name << ": " << errors[0];
    }
}

TEST(SchemaValidator, CollectsEveryProblemNotJustTheFirst) {
    const auto errors = SchemaValidator(SCHEMA).validate(Json::parse(R"({"speed": "x", "extra": 1})"));
    EXPECT_EQ(errors.size(), 4u); // name and clips missing, speed mistyped, extra unknown
}

TEST(DataValidator, NamesTheFileAndRefusesFilesNoSchemaClaims) {
    grove::test::TempDir dir;
    // The match pattern is relative to the content root, while the schema name is looked up beside
    // the index, in schemas.
    grove::test::writeFile(dir.path() / "schemas" / "index.json",
                           R"({"rules": [{"match": "data/tuning/*.json", "schema": "t.schema.json"}]})");
    grove::test::writeFile(dir.path() / "schemas" / "t.schema.json", SCHEMA.dump());
    grove::test::writeFile(dir.path() / "data" / "tuning" / "good.json",
                           R"({"name": "a", "speed": 1, "clips": [{"file": "x"}]})");
    // The clips list has one entry, enough for minItems, but that entry lacks its file. With the
    // boolean speed this makes two problems.
    grove::test::writeFile(dir.path() / "data" / "tuning" / "bad.json",
                           R"({"name": "a", "speed": true, "clips": [{}]})");
    // The text breaks off after the colon, so it fails as JSON before a schema can be applied.
    grove::test::writeFile(dir.path() / "data" / "tuning" / "broken.json", R"({"name": )");
    // Valid JSON, but in a folder the only rule does not match.
    grove::test::writeFile(dir.path() / "data" / "other.json", "{}");
    const DataValidator validator(dir.path());
    EXPECT_TRUE(validator.validateFile("data/tuning/good.json").empty());
    const auto bad = validator.validateFile("data/tuning/bad.json");
    ASSERT_EQ(bad.size(), 2u);
    // These compare whole messages at fixed positions, so the order is tested too. Both the schema
    // and the file put speed before clips.
    EXPECT_EQ(bad[0], "data/tuning/bad.json: field 'speed': expected number, got boolean");
    EXPECT_EQ(bad[1], "data/tuning/bad.json: field 'clips[0].file': missing");
    const auto broken = validator.validateFile("data/tuning/broken.json");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_NE(broken[0].find("data/tuning/broken.json: invalid JSON"), std::string::npos);
    const auto unclaimed = validator.validateFile("data/other.json");
    // A file without a rule is reported as a problem, so it cannot pass unchecked.
    ASSERT_EQ(unclaimed.size(), 1u);
    EXPECT_NE(unclaimed[0].find("no schema"), std::string::npos);
}

TEST(DataValidator, GlobStarStaysWithinOneFolder) {
    EXPECT_TRUE(globMatch("data/*.json", "data/a.json"));
    // The star would have to match sub/a, and it does not cross a slash.
    EXPECT_FALSE(globMatch("data/*.json", "data/sub/a.json"));
    EXPECT_TRUE(globMatch("locale/*.json", "locale/zh-cn.json"));
    // The text after the star must match as well; a .txt ending is not .json.
    EXPECT_FALSE(globMatch("locale/*.json", "locale/en.txt"));
}
