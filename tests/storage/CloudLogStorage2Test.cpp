/*
 * Tests item logs from their text form up to two devices that played offline and then synced. The
 * codec tests call static functions on plain `Log` values; the others open a simulated device,
 * sign a user in and work through `d.log`, which points at the same object as `d.store`.
 * `settle()` drains background work, queued actions and host replies, so files, cloud and values
 * are checked after it. Merges are started either directly with a decoded dictionary or by
 * reporting an encrypted copy through the device's bridge. Times come from `wallNow()`, which
 * stands still until a test moves it.
 */
#include "CloudTestSupport.h"

#include "storage/StringCipher.h"

#include <limits>

namespace grove::test {
namespace {

using Dict = Storage2::Dict;
using Log = CloudLogStorage2::Log;

// Builds the text of a user's own copy, ready to be planted as a file or reported as a cloud
// version. The password depends on the id, so a copy made for one id must not be used for another.
std::string encodeFor(const Dict& d, const std::string& user) {
    return StoreCodec::encode(d, userPassword(TSL_PASSWORD, user));
}

// [SECTION] Encoding

TEST(ItemLogCodecTest, EncodesRecordsAsLittleEndianPairsInBase64) {
    // The eight bytes are 01 00 00 00 and then 0A 00 00 00: time first, value second.
    EXPECT_EQ(CloudLogStorage2::encodeLog({{1, 10}}), "AQAAAAoAAAA=");
    Log log;
    std::int64_t sum = 0;
    ASSERT_TRUE(CloudLogStorage2::readEncodedData("AQAAAAoAAAA=", log, sum));
    EXPECT_EQ(log, (Log{{1, 10}}));
    EXPECT_EQ(sum, 10);
    // The minimum is written as a subtraction because the literal 2147483648 does not fit an int.
    // A negative time checks that both fields keep their sign.
    const Log negative{{-5, -2147483647 - 1}, {7, 3}};
    ASSERT_TRUE(CloudLogStorage2::readEncodedData(CloudLogStorage2::encodeLog(negative), log, sum));
    EXPECT_EQ(log, negative);
    EXPECT_EQ(sum, -2147483645);
}

TEST(ItemLogCodecTest, TextsThatAreNotLogsAreRefused) {
    // A record takes 8 bytes, so 12 bytes are one and a half records and 4 bytes are half of one.
    // The empty text is refused too, not read as an empty log.
    const std::vector<std::string> bad = {"", "not base64!", StringCipher::toBase64(std::string(12, 'a')),
                                          StringCipher::toBase64(std::string(4, 'a'))};
    for (const auto& text : bad) {
        Log log{{9, 9}};
        std::int64_t sum = 5;
        EXPECT_FALSE(CloudLogStorage2::readEncodedData(text, log, sum)) << text;
        // The log is filled beforehand to show that a refused text leaves the caller's entries
        // alone.
        EXPECT_EQ(log, (Log{{9, 9}}));
    }
}

TEST(ItemLogCodecTest, SumsAre64BitAndValuesClamp) {
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // The sum is 4294967294, which a 32-bit total could not hold.
    EXPECT_EQ(CloudLogStorage2::sumOf({{1, max}, {2, max}}), 2 * std::int64_t{max});
    EXPECT_EQ(CloudLogStorage2::clampValue(2 * std::int64_t{max}), max);
    EXPECT_EQ(CloudLogStorage2::clampValue(-(std::int64_t{1} << 40)), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(CloudLogStorage2::itemOfKey("i|d3"), 3);
    EXPECT_EQ(CloudLogStorage2::itemOfKey("i|d-3"), -3);
    // No digits, a trailing character and a number above 2147483647 each give no item, rather than
    // a partial or wrapped one.
    EXPECT_FALSE(CloudLogStorage2::itemOfKey("i|d"));
    EXPECT_FALSE(CloudLogStorage2::itemOfKey("i|d3x"));
    EXPECT_FALSE(CloudLogStorage2::itemOfKey("i|d99999999999"));
}

// [SECTION] Recording and committing

class LogStoreTest : public CloudTest {
protected:
    // Needs a device opened with a log store, since `log` is null otherwise. The sign-in finishes
    // in `settle()`, so the returned store already works on the user's copy.
    CloudLogStorage2& signedIn(Device& d, const std::string& id = "p1") {
        d.store->setUser(player(id));
        settle();
        return *d.log;
    }
};

TEST_F(LogStoreTest, TransactionsLogChangesWithStrictlyIncreasingTimes) {
    Device& d = openDevice("a");
    CloudLogStorage2& s = signedIn(d);
    EXPECT_EQ(s.getItemValue(5, -1), -1);
    // The clock does not move during this test, so the time read here is also the time of the
    // first change.
    const std::int32_t t = s.getCurrentTime();
    s.addTransaction(5, 10);
    EXPECT_EQ(*s.getLog(5), (Log{{t, 0}, {t, 10}}));
    EXPECT_EQ(s.getItemValue(5, 0), 10);
    // The argument is the new total, not a difference: going from 10 to 7 logs -3. The second is
    // already taken by the last entry, so this one gets t + 1.
    s.addTransaction(5, 7);
    EXPECT_EQ(s.getLog(5)->back(), TransactionData(t + 1, -3));
    EXPECT_EQ(s.getItemValue(5, 0), 7);

    s.commit();
    settle();
    EXPECT_EQ(d.readCopy("p1")["i|d5"], CloudLogStorage2::encodeLog(*s.getLog(5)));
}

TEST_F(LogStoreTest, ChangesBeyond32BitsAreSplitAndTheLogStillSumsToTheValue) {
    Device& d = openDevice("a");
    CloudLogStorage2& s = signedIn(d);
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    s.addTransaction(1, min);
    // Going from the minimum to the maximum is a change of 4294967295, too big for one 32-bit
    // entry.
    s.addTransaction(1, max);
    EXPECT_EQ(CloudLogStorage2::sumOf(*s.getLog(1)), max);
    EXPECT_EQ(s.getItemValue(1, 0), max);
}

TEST_F(LogStoreTest, CommitFoldsEntriesOlderThanSevenDaysIntoTheBaseKeepingTheSum) {
    Device& d = openDevice("a");
    CloudLogStorage2& s = signedIn(d);
    // The totals 4, 9 and 10 are logged as +4, +5 and +1, on days 0, 3 and 9.
    s.addTransaction(2, 4);
    wallNow() += std::chrono::hours(24 * 3);
    s.addTransaction(2, 9);
    wallNow() += std::chrono::hours(24 * 6);
    s.addTransaction(2, 10);
    const std::int32_t now = s.getCurrentTime();
    s.commit();
    settle();
    // The first change is nine days old and folds; the second is six days old and stays.
    const Log& log = *s.getLog(2);
    // Left are the base, now 0 + 4, then +5 and +1.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].getValue(), 4);
    EXPECT_EQ(log[1], TransactionData(now - 6 * 86400, 5));
    EXPECT_EQ(CloudLogStorage2::sumOf(log), 10);
    Log stored;
    std::int64_t sum = 0;
    ASSERT_TRUE(CloudLogStorage2::readEncodedData(d.readCopy("p1")["i|d2"].get<std::string>(), stored, sum));
    EXPECT_EQ(sum, 10);
}

TEST_F(LogStoreTest, LoadedLogsRebuildValuesAndTextsThatAreNotLogsAreIgnored) {
    const std::string bad = StringCipher::toBase64(std::string(12, 'a'));
    Device& d = openDevice("a");
    // The file must exist before the sign-in, because the sign-in is what loads it.
    writeFile(d.file("p1"),
              encodeFor(Dict{{"i|d1", CloudLogStorage2::encodeLog({{1, 3}, {2, 4}})}, {"i|d2", bad}}, "p1"));
    // -1 is also the default asked for in the callback, so it would remain both if the callback
    // never ran and if it ran before the values were rebuilt.
    int valueSeenByListener = -1;
    d.store->setOnDataLoadCommitCB(
        [&](Storage2& st) { valueSeenByListener = static_cast<CloudLogStorage2&>(st).getItemValue(1, -1); }, nullptr);
    CloudLogStorage2& s = signedIn(d);
    EXPECT_EQ(s.getItemValue(1, 0), 7);
    EXPECT_EQ(valueSeenByListener, 7);
    EXPECT_EQ(s.getItemValue(2, -1), -1);
    EXPECT_EQ(s.getLog(2), nullptr);
}

// [SECTION] Merging

TEST_F(LogStoreTest, MergeKeepsBothDevicesChangesAfterACommonBase) {
    Device& d = openDevice("a");
    CloudLogStorage2& s = signedIn(d);
    const Log base{{100, 50}};
    Dict first{{"i|d1", CloudLogStorage2::encodeLog(base)}};
    s.onStorageHasConflict(first);
    s.addTransaction(1, 55); // this device: +5
    // The other device starts from the same base of 50 and adds its own +5, so the result is 50 +
    // 5 + 5 = 60.
    Dict other{{"i|d1", CloudLogStorage2::encodeLog({{100, 50}, {200, 5}})}};
    s.onStorageHasConflict(other);
    EXPECT_EQ(s.getItemValue(1, 0), 60);
    // Merging the same copy again adds nothing.
    Dict again{{"i|d1", CloudLogStorage2::encodeLog({{100, 50}, {200, 5}})}};
    s.onStorageHasConflict(again);
    EXPECT_EQ(s.getItemValue(1, 0), 60);
}

TEST_F(LogStoreTest, ChangesMadeInTheSameSecondOnTwoDevicesBothSurvive) {
    Device& d = openDevice("a");
    CloudLogStorage2& s = signedIn(d);
    Dict mine{{"i|d1", CloudLogStorage2::encodeLog({{100, 0}, {200, 5}})}};
    s.onStorageHasConflict(mine);
    // Both entries carry time 200 but differ in value, so they count as two changes: 0 + 5 + 3 =
    // 8. An identical entry, as in the test above, counts once.
    Dict theirs{{"i|d1", CloudLogStorage2::encodeLog({{100, 0}, {200, 3}})}};
    s.onStorageHasConflict(theirs);
    EXPECT_EQ(s.getItemValue(1, 0), 8);
}

TEST_F(LogStoreTest, ANegativeMergedSumGainsACompensatingEntry) {
    Device& d = openDevice("a");
    CloudLogStorage2& s = signedIn(d);
    Dict other{{"i|d4", CloudLogStorage2::encodeLog({{100, 2}, {200, -9}})}};
    // 2 - 9 = -7, so an entry of +7 is appended and the log itself sums to 0, matching the value.
    s.onStorageHasConflict(other);
    EXPECT_EQ(s.getItemValue(4, -1), 0);
    EXPECT_EQ(s.getLog(4)->back().getValue(), 7);
    EXPECT_EQ(CloudLogStorage2::sumOf(*s.getLog(4)), 0);
}

TEST_F(LogStoreTest, TheOwnersConflictCallbackNeverSeesItemLogs) {
    Device& d = openDevice("a");
    signedIn(d);
    d.comm->reportConflict(
        "tsl", "p1",
        {encodeFor(Dict{{"i|d1", CloudLogStorage2::encodeLog({{1, 3}})}, {"i|dX", "junk"}, {"snd", true}}, "p1")});
    settle();
    ASSERT_EQ(d.conflictKeys.size(), 1u);
    // The recorded dictionary is a copy taken on entry to the callback. Even "i|dX", which names
    // no valid item, has been removed by then.
    EXPECT_EQ(d.conflictKeys[0], (Dict{{"snd", true}}));
    EXPECT_EQ(d.log->getItemValue(1, 0), 3);
    EXPECT_EQ(d.store->get("snd", false), true);
}

// [SECTION] Two devices

TEST_F(LogStoreTest, TwoDevicesPlayingOfflineAddUpWhenTheySync) {
    Device& a = openDevice("a");
    Device& b = openDevice("b");
    // A common start: a plays first and b receives a's copy.
    signedIn(a).addTransaction(1, 100);
    a.log->setTimedValue("snd", 1);
    a.store->commit();
    settle();
    signedIn(b);
    ASSERT_EQ(b.log->getItemValue(1, 0), 100);

    // Both play offline.
    a.comm->online = b.comm->online = false;
    // The clock is moved directly, so no game timers run. The steps give b's "snd" a later stamp
    // than a's.
    wallNow() += std::chrono::seconds(5);
    a.log->addTransaction(1, a.log->getItemValue(1, 0) + 5).addTransaction(2, 1);
    a.store->commit();
    wallNow() += std::chrono::seconds(5);
    b.log->addTransaction(1, b.log->getItemValue(1, 0) + 7);
    b.log->addTransaction(1, b.log->getItemValue(1, 0) + 1);
    b.log->setTimedValue("snd", 2);
    b.store->commit();
    settle();

    // Back online, each resumes: reloads, merges and uploads.
    a.comm->online = b.comm->online = true;
    a.store->onResume();
    advance(1);
    b.store->onResume();
    advance(1);
    // a needs a second round because its first one ran before b had resumed. The total is 100 + 5
    // + 7 + 1 = 113.
    a.store->onResume();
    advance(1);
    for (Device* d : {&a, &b}) {
        EXPECT_EQ(d->log->getItemValue(1, 0), 113) << d->dir;
        EXPECT_EQ(d->log->getItemValue(2, 0), 1) << d->dir;
        EXPECT_EQ(d->store->get("snd", 0), 2) << "the newer stamp wins";
        EXPECT_FALSE(d->store->hasPendingUpload());
    }
    const Dict head = StoreCodec::decode(cloud.head("tsl", "p1")->text, userPassword(TSL_PASSWORD, "p1"));
    Log log;
    std::int64_t sum = 0;
    ASSERT_TRUE(CloudLogStorage2::readEncodedData(head["i|d1"].get<std::string>(), log, sum));
    EXPECT_EQ(sum, 113);
}

TEST_F(LogStoreTest, MergingAIntoBGivesTheSameValuesAsBIntoA) {
    // Only the two directions are compared, not a fixed total. In the last case a's base of 45
    // already contains b's 40 + 5, which must not make the result depend on the direction.
    const std::vector<std::pair<Log, Log>> cases = {
        {{{100, 40}, {150, 5}}, {{100, 40}, {160, 7}, {170, -2}}},
        {{{100, 40}, {150, 5}}, {{100, 40}, {150, 5}, {160, 1}}},
        {{{120, 45}, {150, 5}}, {{100, 40}, {110, 5}, {160, 1}}}, // a has folded b's first change
    };
    Device& d = openDevice("a");
    signedIn(d);
    for (const auto& [logA, logB] : cases) {
        std::vector<std::int64_t> results;
        for (bool aFirst : {true, false}) {
            CloudLogStorage2& s = *d.log;
            // Start from the receiving side's own log, then merge the other one in.
            s.setData(nullptr, Dict{{"i|d1", CloudLogStorage2::encodeLog(aFirst ? logB : logA)}});
            Dict other{{"i|d1", CloudLogStorage2::encodeLog(aFirst ? logA : logB)}};
            s.onStorageHasConflict(other);
            results.push_back(s.getItemValue(1, 0));
        }
        EXPECT_EQ(results[0], results[1]);
    }
}

} // namespace
} // namespace grove::test
