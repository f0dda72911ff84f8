// The game's progress on two devices of one player: real stores on disk, the host's cloud between them.
#include "../storage/CloudTestSupport.h"

#include "game/ProgressStore.h"

#include <memory>

namespace grove::test {
namespace {

using Dict = Storage2::Dict;

class ProgressSyncTest : public CloudTest {
protected:
    // A device running the game's progress view over its store, merging copies as the game core does.
    Device& gameDevice(const std::string& tag) {
        Device& d = addDevice(tag);
        views.push_back(std::make_unique<ProgressStore>(*d.log));
        ProgressStore* view = views.back().get();
        d.log->setOnDataUpdatedConflictCallback({}, [view](CloudLogStorage2&, Dict& other) { view->mergeCopy(other); });
        d.open();
        settle();
        return d;
    }
    ProgressStore& view(const Device& d) {
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (devices[i].get() == &d)
                return *views[i];
        throw std::logic_error("not a game device");
    }
    void signIn(Device& d, const std::string& id) {
        d.store->setUser(player(id));
        settle();
    }
    // Points added chop by chop as the run state adds them; the best run kept; saved when `save`.
    void play(Device& d, std::initializer_list<int> chops, std::int64_t runLength, bool save = true) {
        ProgressStore& p = view(d);
        wallNow() += std::chrono::seconds(7);
        for (int points : chops)
            p.set(ProgressStore::PREF_TOTAL_SCORE, p.getTotalScore() + points);
        if (p.getLong(ProgressStore::PREF_BEST_RUN, 0) < runLength)
            p.set(ProgressStore::PREF_BEST_RUN, runLength);
        if (save)
            p.commit();
        settle();
    }
    // Both come back online and resume one after the other (each reload merges the other's copy).
    void syncInOrder(Device& first, Device& second) {
        first.comm->online = second.comm->online = true;
        for (Device* d : {&first, &second, &first}) {
            d->store->onResume();
            advance(1);
        }
    }
    void expectProgress(const Device& d, const std::string& id, std::int64_t total, std::int64_t best) {
        ProgressStore& p = view(d);
        EXPECT_EQ(p.getTotalScore(), total) << d.dir;
        EXPECT_EQ(p.getLong(ProgressStore::PREF_BEST_RUN, 0), best) << d.dir;
        // The file on disk: "ts" for older readers, in step with the log.
        const Dict saved = d.readCopy(id);
        EXPECT_EQ(saved.value("ts", std::int64_t{-1}), total) << d.dir << " " << saved;
        CloudLogStorage2::Log log;
        std::int64_t sum = 0;
        ASSERT_TRUE(CloudLogStorage2::readEncodedData(
            saved.value(CloudLogStorage2::keyOf(ProgressStore::TOTAL_SCORE_ITEM), std::string()), log, sum))
            << saved;
        EXPECT_EQ(sum, total) << d.dir;
    }

    std::vector<std::unique_ptr<ProgressStore>> views;
};

TEST_F(ProgressSyncTest, PointsPlayedOfflineOnTwoDevicesAddUpAndTheLargerBestRunWinsInEitherOrder) {
    for (bool aFirst : {true, false}) {
        const std::string id = aFirst ? "p1" : "p2";
        Device& a = gameDevice("a" + id);
        Device& b = gameDevice("b" + id);
        // A new player plays on a, then b receives a's copy.
        signIn(a, id);
        play(a, {10, 10, 10}, 3);
        signIn(b, id);
        ASSERT_EQ(view(b).getTotalScore(), 30);

        a.comm->online = b.comm->online = false;
        play(a, {5, 5}, 2);
        play(b, {7}, 6);
        play(b, {3}, 1, false); // still in a run when the other copy arrives: saved with the merge
        aFirst ? syncInOrder(a, b) : syncInOrder(b, a);
        expectProgress(a, id, 50, 6);
        expectProgress(b, id, 50, 6);
    }
}

TEST_F(ProgressSyncTest, AnOldSaveWithOnlyATotalUpgradesWithoutCountingItTwice) {
    for (bool aFirst : {true, false}) {
        const std::string id = aFirst ? "old1" : "old2";
        // Both devices hold the same old save, which kept the total and best run as plain keys only.
        const Dict old{{"ts", 100}, {"bs", 4}, {"snd", true}};
        cloud.put("tsl", id, StoreCodec::encode(old, userPassword(TSL_PASSWORD, id)));
        fs::create_directories(root / ("a" + id));
        writeFile(root / ("a" + id) / ("st_tsl" + CloudStorage2::userSuffix(id)),
                  StoreCodec::encode(old, userPassword(TSL_PASSWORD, id)));
        Device& a = gameDevice("a" + id);
        Device& b = gameDevice("b" + id);
        signIn(a, id);
        signIn(b, id);
        ASSERT_EQ(view(a).getTotalScore(), 100);
        ASSERT_EQ(view(b).getTotalScore(), 100);

        a.comm->online = b.comm->online = false;
        play(a, {4, 6}, 2);
        play(b, {20}, 5);
        aFirst ? syncInOrder(a, b) : syncInOrder(b, a);
        expectProgress(a, id, 130, 5);
        expectProgress(b, id, 130, 5);
    }
}

TEST_F(ProgressSyncTest, ACopyWhoseLogWasFoldedPastThisDevicesPointsNeverLowersTheTotal) {
    Device& a = gameDevice("a");
    signIn(a, "p1");
    play(a, {40, 60}, 3);
    // Another device folded its log a long time after its last sync: its base is later than ours and holds
    // fewer points. Only the best run is larger.
    const Dict folded{{"ts", 30},
                      {"bs", 9},
                      {CloudLogStorage2::keyOf(ProgressStore::TOTAL_SCORE_ITEM),
                       CloudLogStorage2::encodeLog({{a.log->getCurrentTime() + 100, 30}})}};
    cloud.put("tsl", "p1", StoreCodec::encode(folded, userPassword(TSL_PASSWORD, "p1")));
    a.store->onResume();
    advance(1);
    expectProgress(a, "p1", 100, 9);
}

TEST_F(ProgressSyncTest, ADamagedTotalIsRestoredFromItsLogAndNeverRecordedAsALoss) {
    Device& a = gameDevice("a");
    signIn(a, "p1");
    play(a, {40}, 1);
    // Another writer leaves the total damaged, and one lower than the log.
    for (const Storage2::Value& damaged : {Storage2::Value("lots"), Storage2::Value(3)}) {
        Dict copy = a.readCopy("p1");
        copy["ts"] = damaged;
        a.store->setData(nullptr, copy);
        EXPECT_EQ(view(a).getTotalScore(), 40) << damaged;
        play(a, {2}, 1);
        EXPECT_EQ(view(a).getTotalScore(), 42) << damaged;
        expectProgress(a, "p1", 42, 1);
        play(a, {-2}, 1); // back to 40 for the next case
    }
}

} // namespace
} // namespace grove::test
