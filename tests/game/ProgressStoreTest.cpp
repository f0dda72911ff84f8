/*
 * Checks how ProgressStore reads stored values of the wrong kind or out of range, and which merge
 * mergeProgressCopy picks for each key of an incoming copy. The reading tests write raw values
 * through store_, past the typed view, then ask progress_ for them, since both work on the same
 * store. One test also takes the bad values through disk with commit and reopen. The merge test
 * passes a recording object instead of a store, so the choice of merge shows as a list of calls.
 */
#include "ProgressFixture.h"

#include "game/ProgressMerge.h"

#include <gmock/gmock.h>

#include <fstream>

namespace grove::test {
namespace {

using ::testing::HasSubstr;

class ProgressStoreTest : public ProgressFixture {};

TEST_F(ProgressStoreTest, ValuesOfTheWrongKindReadAsTheDefaultWithALogLine) {
    captureLog();
    store_->set("ts", "lots").set("bs", 2.5).set("srag", 1).set("cab_3", "x").set("c", true);
    EXPECT_EQ(progress_->getTotalScore(), 0);
    EXPECT_EQ(progress_->getLong("bs", 4), 4);
    EXPECT_FALSE(progress_->getBool("srag", false));
    EXPECT_EQ(progress_->getInt("cab_3", 0), 0);
    EXPECT_EQ(progress_->getCurrentCharacter(), Character::Character1);
    // A sixth read, of a key already reported: it must not add a line, which is why five are
    // expected below.
    EXPECT_EQ(progress_->getTotalScore(), 0);
    ASSERT_EQ(logLines.size(), 5u) << "one line per damaged key";
    EXPECT_THAT(logLines[0], HasSubstr("\"ts\" is not a long"));
    for (const auto& line : logLines)
        EXPECT_THAT(line, ::testing::Not(HasSubstr("lots"))); // stored values are not logged
}

TEST_F(ProgressStoreTest, StoredCharacterOutsideTheRangeReadsAsCharacter1) {
    // 1 to 6 are valid, and a double with a whole value counts too: 3.0 reads as Character3. The
    // string "4" is not parsed, so it falls back like 0, 7 and -1.
    struct Case {
        Storage2::Value stored;
        Character read;
    } cases[] = {{0, Character::Character1},  {1, Character::Character1},  {6, Character::Character6},
                 {7, Character::Character1},  {-1, Character::Character1}, {3.0, Character::Character3},
                 {"4", Character::Character1}};
    for (const auto& c : cases) {
        store_->set("c", c.stored);
        EXPECT_EQ(progress_->getCurrentCharacter(), c.read) << c.stored.dump();
    }
}

TEST_F(ProgressStoreTest, ADamagedSaveOnDiskStillLoads) {
    // A copy written by another build: every value of the wrong kind.
    store_->set("ts", Storage2::Value::array({1, 2})).set("srag", "yes").set("c", 99).set("csb_2", 3);
    // Needed before reopen, which replaces both store and view, so the reads below see what was
    // loaded from disk.
    store_->commit();
    reopen();
    EXPECT_EQ(progress_->getTotalScore(), 0);
    EXPECT_FALSE(progress_->getBool("srag", false));
    EXPECT_EQ(progress_->getCurrentCharacter(), Character::Character1);
    EXPECT_FALSE(progress_->getBool("csb_2", false));
}

TEST_F(ProgressStoreTest, CharacterKeysEndWithTheNumber) {
    EXPECT_EQ(ProgressStore::getCharKey(Character::Character3, ProgressStore::PREF_CHAR_UNLOCKED_BASE), "cub_3");
    EXPECT_EQ(ProgressStore::getCharKey(Character::Character6, ProgressStore::PREF_CHAR_SEEN_BASE), "csb_6");
}

// Stands in for the cloud store: records which merge each key gets.
struct RecordingMerge {
    void mergeTimedValue(const std::string& key, const Storage2::Dict&) { calls.push_back("timed " + key); }
    void mergeOther(const std::string& key, const Storage2::Value& v) {
        calls.push_back("other " + key + "=" + v.dump());
    }
    // Throws on a non-number so that the test can see mergeProgressCopy log the key and carry on.
    void mergeBiggerLong(const std::string& key, const Storage2::Value& v) {
        if (!v.is_number())
            throw InvalidCastError("not a number");
        calls.push_back("larger " + key + "=" + v.dump());
    }
    std::vector<std::string> calls;
};

TEST_F(ProgressStoreTest, SettingsMergeByTimeTheBestRunAsTheLargerAndProgressOnlyFillsGaps) {
    Storage2::Dict incoming = Storage2::Dict::object();
    incoming["t+snd-t"] = 100;
    incoming["snd"] = false;
    incoming["bs"] = "damaged"; // logged, and the keys after it are still merged
    incoming["ts"] = 500;
    incoming["notf"] = true;
    incoming["t+notf-t"] = 90;
    incoming["cub_3"] = true;
    RecordingMerge merge;
    captureLog();
    mergeProgressCopy(merge, incoming);
    // Calls come in the order the keys were inserted. The "t+" keys get no call of their own, and
    // "bs" is absent because its merge threw.
    EXPECT_EQ(merge.calls, (std::vector<std::string>{"timed snd", "other ts=500", "timed notf", "other cub_3=true"}));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("\"bs\""), std::string::npos) << logLines[0];
    incoming["bs"] = 12;
    merge.calls.clear();
    mergeProgressCopy(merge, incoming);
    // Assigning to an existing key keeps its place, so "bs" comes second, after "snd".
    EXPECT_EQ(merge.calls[1], "larger bs=12");
    mergeProgressCopy(merge, Storage2::Value("not an object"));
    // Still the five calls of the merge before: a copy that is no object adds none and does not
    // throw.
    EXPECT_EQ(merge.calls.size(), 5u);
}

} // namespace
} // namespace grove::test
