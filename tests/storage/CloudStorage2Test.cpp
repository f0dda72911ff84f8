/*
 * Tests the cloud store: file names and passwords per user, sign-in changes, merging of cloud
 * copies, uploads, mirroring to providers and the merge helpers. Most tests open a plain cloud
 * store on a simulated device, change the user or the data, and let `settle()` run everything to
 * rest. Calling only `deliver()` hands over host replies without draining the rest, which is how a
 * test stops in the middle of a merge. The bridge's `online`, `failLoads` and `failUploads`
 * switches select silence or failure, and `advance()` fires the timers that follow. Results are
 * read from the store, the decrypted files and the shared cloud.
 */
#include "CloudTestSupport.h"

#include "native/GameLib.h"

namespace grove::test {
namespace {

using Dict = Storage2::Dict;

// Encrypts a dictionary the way the given user's copy is stored, so the store under test can
// decode it when it arrives from the cloud.
std::string encodeFor(const Dict& d, const std::string& user) {
    return StoreCodec::encode(d, userPassword(TSL_PASSWORD, user));
}

// [SECTION] Names and passwords

TEST(CloudNamesTest, UserSuffixCleansIdsAndRefusesUnsafeOnes) {
    struct Case {
        std::string id;
        std::optional<std::string> suffix; // none: refused
    };
    // Slashes, backslashes and colons become '_' and a semicolon is dropped, so "a/b:c;d" gives
    // "a_b_cd". 200 characters are the longest id accepted. Control characters, including NUL and
    // 0x7f, are refused instead of replaced; the NUL case passes its length because the literal
    // would otherwise end at the NUL.
    const std::vector<Case> cases = {
        {"a/b:c;d", "_ua_b_cd"},
        {"a\\b", "_ua_b"},
        {"g123", "_ug123"},
        {std::string(200, 'x'), "_u" + std::string(200, 'x')},
        {std::string(201, 'x'), std::nullopt},
        {"a\nb", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
        {"a\x7f", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.suffix) {
            EXPECT_EQ(CloudStorage2::userSuffix(c.id), *c.suffix);
        } else {
            try {
                CloudStorage2::userSuffix(c.id);
                ADD_FAILURE() << "accepted " << c.id.size() << "-byte id";
            } catch (const StorageError& e) {
                // `rfind` with position 0 finds a match only at the start, so this checks that the
                // message begins with the constant and allows details after it.
                EXPECT_EQ(std::string(e.what()).rfind(CloudStorage2::INVALID_USER_ID, 0), 0u);
            }
        }
    }
}

TEST_F(CloudTest, UserCopyLivesInItsOwnFileUnderTheUsersPassword) {
    Device& d = openDevice("a", false);
    d.store->setUser(player("a/b:c;d"));
    settle();
    d.store->set("k", 1);
    d.store->commit();
    settle();
    ASSERT_TRUE(fs::exists(d.dir / "st_tsl_ua_b_cd"));
    // Two-character ids: the password loses two characters and gains the id's two.
    EXPECT_EQ(userPassword(TSL_PASSWORD, "ab"), "w!9pLq%Tz7&uKe*2Nab");
    // The password is built from the raw id, not from the cleaned one in the file name: it ends in
    // "c;d" while the file ends in "cd".
    const Dict copy = StoreCodec::decode(readFile(d.dir / "st_tsl_ua_b_cd"), userPassword(TSL_PASSWORD, "a/b:c;d"));
    EXPECT_EQ(copy["k"], 1);
}

TEST_F(CloudTest, AnUnusableUserIdIsRefusedAndTheStoreStaysAsItWas) {
    Device& d = openDevice("a", false);
    d.store->setUser(player("p1"));
    settle();
    // The id must be checked before any state changes; otherwise the store would be left between
    // users, or without p1.
    EXPECT_THROW(d.store->setUser(player("bad\nid")), StorageError);
    ASSERT_TRUE(d.store->getCurrentUser());
    EXPECT_EQ(d.store->getCurrentUser()->id, "p1");
    EXPECT_FALSE(d.store->isInUserChange());
}

// [SECTION] User changes

TEST_F(CloudTest, FirstSignInHandsDeviceDataOverOnceAndMarksItOnlyAfterTheUsersCopyIsSaved) {
    Device& d = openDevice("a", false);
    // Without a user the store works on the device copy, which is the data to be handed over
    // below.
    d.store->setUser(std::nullopt);
    settle();
    d.store->set("best", 42);
    d.store->commit();
    settle();

    d.comm->online = false; // the cloud does not answer yet
    d.store->setUser(player("p1"));
    settle();
    EXPECT_TRUE(d.store->isInUserChange());
    // If the mark were written now and the run ended here, the data would count as handed over
    // although no user copy holds it.
    EXPECT_FALSE(d.readCopy().contains(CloudStorage2::PREF_MIGRATED)) << "marked before the user's copy exists";

    d.comm->online = true;
    advance(15); // the request is repeated and answered: no copy yet
    EXPECT_EQ(d.store->get("best", 0), 42);
    EXPECT_EQ(d.readCopy("p1")["best"], 42);
    EXPECT_EQ(d.readCopy()[CloudStorage2::PREF_MIGRATED], true);
    ASSERT_TRUE(cloud.head("tsl", "p1"));
    EXPECT_FALSE(d.store->hasPendingUpload());

    // Signing out and in again does not hand the device data over a second time.
    d.store->setUser(std::nullopt);
    settle();
    // A different value in the device copy makes a second handover visible: the user would then
    // see 7 instead of 42.
    d.store->set("best", 7);
    d.store->commit();
    settle();
    d.store->setUser(player("p1"));
    settle();
    EXPECT_EQ(d.store->get("best", 0), 42);
}

TEST_F(CloudTest, FirstSignInWithACloudCopyMergesItIntoTheUsersCopyAndKeepsTheDeviceCopy) {
    // The cloud copy must be there before the sign-in, because its presence decides whether device
    // data is handed over.
    cloud.put("tsl", "p1", encodeFor(Dict{{"coins", 9}}, "p1"));
    Device& d = openDevice("a", false);
    d.store->setUser(std::nullopt);
    settle();
    d.store->set("best", 42);
    d.store->commit();
    settle();

    d.store->setUser(player("p1"));
    settle();
    EXPECT_EQ(d.store->get("coins", 0), 9);
    EXPECT_EQ(d.store->get("best", 0), 0) << "device data goes only to a user without a cloud copy";
    ASSERT_EQ(d.conflictKeys.size(), 1u);
    EXPECT_EQ(d.readCopy("p1")["coins"], 9);
    // Nothing was handed over, so the mark stays unset and the device copy keeps its data.
    EXPECT_FALSE(d.readCopy().contains(CloudStorage2::PREF_MIGRATED));
    EXPECT_EQ(d.readCopy()["best"], 42);
    EXPECT_TRUE(d.store->hasReceivedFirstData());
}

TEST_F(CloudTest, SettingTheSameUserTwiceChangesNothing) {
    Device& d = openDevice("a", false);
    d.store->setUser(player("p1"));
    settle();
    // Counted after the first sign-in has settled, so that its own load is not mistaken for one
    // caused by the second call.
    const auto loads = d.loads();
    d.store->setUser(player("p1"));
    settle();
    EXPECT_EQ(d.loads(), loads);
    EXPECT_FALSE(d.store->isInUserChange());
}

TEST_F(CloudTest, ASecondSignInDuringAChangeRunsAfterTheFirstIsAbandoned) {
    cloud.put("tsl", "p1", encodeFor(Dict{{"who", "one"}}, "p1"));
    cloud.put("tsl", "p2", encodeFor(Dict{{"who", "two"}}, "p2"));
    Device& d = openDevice("a", false);
    // With no answer to its load, the first change stays open long enough for the second sign-in
    // to arrive during it.
    d.comm->online = false;
    d.store->setUser(player("p1"));
    settle();
    d.store->setUser(player("p2")); // waits for the running change
    EXPECT_EQ(d.store->getCurrentUser()->id, "p1");
    d.comm->online = true;
    advance(15); // the first change's timer is its checkpoint
    EXPECT_EQ(d.store->getCurrentUser()->id, "p2");
    EXPECT_EQ(d.store->get("who", ""), "two");
    EXPECT_FALSE(fs::exists(d.file("p1"))) << "the abandoned user's copy was never written";
}

TEST_F(CloudTest, WithoutAnAnswerTheRequestRepeatsEvery15SecondsAndStartUpGoesOnAfterTheFirst) {
    Device& d = openDevice("a", false);
    d.comm->online = false;
    d.store->setUser(player("p1"));
    settle();
    EXPECT_EQ(d.loads(), 1u);
    // Game time moves in quarter seconds, so 14.75 is the last step before the 15-second limit.
    advance(14.75f);
    EXPECT_EQ(d.initialLoads, 0);
    advance(0.25f);
    EXPECT_EQ(d.initialLoads, 1);
    EXPECT_EQ(d.loads(), 2u);
    // Requests go out at 0, 15, 30 and 45 seconds, which makes four. The initial callback belongs
    // to the first timeout and must not run again with the later ones.
    advance(30);
    EXPECT_EQ(d.loads(), 4u);
    EXPECT_EQ(d.initialLoads, 1);
}

TEST_F(CloudTest, AFailedLoadIsRetriedWithAGrowingDelay) {
    Device& d = openDevice("a", false);
    d.comm->failLoads = true;
    d.store->setUser(player("p1"));
    settle();
    EXPECT_FALSE(d.store->isInUserChange()) << "a failed load ends the user change";
    EXPECT_EQ(d.initialLoads, 1);
    // Retries at 30 s, then 34.5 s later, then 39.675 s later.
    const std::vector<std::pair<float, std::size_t>> steps = {{29.75f, 1}, {0.25f, 2}, {34.25f, 2},
                                                              {0.25f, 3},  {39.5f, 3}, {0.25f, 4}};
    for (const auto& [seconds, loads] : steps) {
        // Each delay is 1.15 times the one before, so retries fall at 30, 64.5 and 104.175
        // seconds. The last lies between two steps: 104 still shows three loads and 104.25 shows
        // four.
        advance(seconds);
        EXPECT_EQ(d.loads(), loads) << "at " << d.core.now();
    }
    d.comm->failLoads = false;
    // The next delay is 39.675 * 1.15, about 45.6 seconds, so 46 seconds are enough for the retry
    // that succeeds.
    advance(46);
    EXPECT_TRUE(d.store->hasReceivedFirstData());
    const auto loads = d.loads();
    advance(120);
    EXPECT_EQ(d.loads(), loads) << "retries stop once data arrived";
}

// [SECTION] Merging

TEST_F(CloudTest, ACopyArrivingDuringAMergeIsQueuedAndARealConflictMakesTheFinalSaveResolve) {
    Device& d = openDevice("a", false);
    d.store->setUser(player("p1"));
    settle();
    d.store->set("mine", 1);
    d.store->commit();
    settle();
    const auto uploads = d.uploads();

    d.comm->reportConflict("tsl", "p1", {encodeFor(Dict{{"x", 1}}, "p1")});
    d.comm->deliver(); // the merge starts: decryption runs in the background
    EXPECT_TRUE(d.store->isInConflict());
    // One report may carry several versions. These two arrive while the first merge is still open
    // and have to wait for it.
    d.comm->reportConflict("tsl", "p1", {encodeFor(Dict{{"y", 2}}, "p1"), encodeFor(Dict{{"z", 3}}, "p1")});
    d.comm->deliver();
    settle();
    EXPECT_FALSE(d.store->isInConflict());
    EXPECT_EQ(d.store->get("x", 0), 1);
    EXPECT_EQ(d.store->get("y", 0), 2);
    EXPECT_EQ(d.store->get("z", 0), 3);
    EXPECT_EQ(d.conflictKeys.size(), 3u) << "three versions, each merged once";
    const auto sets = d.comm->requests(NComm::COMP_GAME_LIB, GameLib::SET_STORAGE_DATA);
    // Checked before `back()` is used, and it shows that the last request comes from the merge,
    // not from the commit above.
    ASSERT_GT(sets.size(), uploads);
    EXPECT_EQ(sets.back().arg1, 1) << "resolves the conflict";
    const Dict head = StoreCodec::decode(cloud.head("tsl", "p1")->text, userPassword(TSL_PASSWORD, "p1"));
    // The uploaded head has to contain the local key as well as the merged ones, since it replaces
    // the conflicting versions.
    EXPECT_EQ(head["mine"], 1);
    EXPECT_EQ(head["z"], 3);
}

TEST_F(CloudTest, AFailingMergeCallbackIsSwallowedAndTheMergedDataIsStillSaved) {
    Device& d = openDevice("a", false);
    d.store->setUser(player("p1"));
    settle();
    d.mergeThrows = true;
    // Set without a commit, so it can reach the file only through the save that ends the merge.
    d.store->set("mine", 5);
    d.comm->reportConflict("tsl", "p1", {encodeFor(Dict{{"x", 1}}, "p1"), encodeFor(Dict{{"y", 1}}, "p1")});
    settle();
    // The callback records the dictionary before it throws, so a count of two shows that the
    // second version was still tried after the first one failed.
    EXPECT_EQ(d.conflictKeys.size(), 2u);
    EXPECT_FALSE(d.store->isInConflict());
    EXPECT_EQ(d.readCopy("p1")["mine"], 5);
}

TEST_F(CloudTest, ACommitAskedForDuringAMergeThatEndsWithoutASaveIsCarriedOutAfterIt) {
    Device& d = openDevice("a", false);
    d.store->setUser(player("p1"));
    settle();
    // This text cannot be decoded, so the merge has nothing to take over and ends without a save
    // that could carry the commit below.
    d.comm->reportConflict("tsl", "p1", {"not a copy"});
    d.comm->deliver();
    ASSERT_TRUE(d.store->isInConflict());
    d.store->set("late", 3);
    // Comes while the merge is open, so it has to be remembered and run afterwards. Were it
    // dropped, "late" would stay in memory only.
    d.store->commit();
    settle();
    EXPECT_FALSE(d.store->isInConflict());
    EXPECT_EQ(d.readCopy("p1")["late"], 3);
    d.store->set("later", 4);
    d.store->commit();
    settle();
    EXPECT_EQ(d.readCopy("p1")["later"], 4) << "commits keep working";
}

TEST_F(CloudTest, ASignInChangeInTheMiddleOfAMergeLeavesTheNewUsersDataAlone) {
    cloud.put("tsl", "p2", encodeFor(Dict{{"who", "two"}}, "p2"));
    Device& d = openDevice("a", false);
    d.store->setUser(player("p1"));
    settle();
    d.comm->reportConflict("tsl", "p1", {encodeFor(Dict{{"from", "p1 cloud"}}, "p1")});
    // Only delivered, not settled: p1's merge has started but not finished when the user changes.
    d.comm->deliver();
    ASSERT_TRUE(d.store->isInConflict());
    d.store->setUser(player("p2"));
    settle();
    EXPECT_EQ(d.store->getCurrentUser()->id, "p2");
    EXPECT_EQ(d.store->get("who", ""), "two");
    // A null default tells a missing key apart from any text that p1's copy could have brought in.
    EXPECT_TRUE(d.store->get("from", Storage2::Value()).is_null());
    EXPECT_FALSE(d.store->isInConflict());
    d.store->set("k", 1);
    d.store->commit();
    settle();
    // The commit above writes p2's file, so the check covers the stored copy as well as the values
    // in memory.
    EXPECT_FALSE(d.readCopy("p2").contains("from"));
}

// [SECTION] Uploads

TEST_F(CloudTest, AFailedUploadIsKeptAndSentAgainByTheNextCommitEvenWithoutChanges) {
    Device& d = openDevice("a", false);
    d.store->setUser(player("p1"));
    settle();
    d.comm->failUploads = true;
    d.store->set("k", 1);
    d.store->commit();
    settle();
    EXPECT_TRUE(d.store->hasPendingUpload());
    EXPECT_FALSE(cloud.head("tsl", "p1"));
    d.comm->failUploads = false;
    // Taken after the failed attempt, so exactly one more request has to follow.
    const auto uploads = d.uploads();
    // An unchanged store would normally upload nothing; the pending upload alone makes this commit
    // send.
    d.store->commit(); // nothing changed locally
    settle();
    EXPECT_EQ(d.uploads(), uploads + 1);
    EXPECT_FALSE(d.store->hasPendingUpload());
    ASSERT_TRUE(cloud.head("tsl", "p1"));
}

TEST_F(CloudTest, AnUnansweredUploadDoesNotHoldUpLaterSavesAndResumeSendsItAgain) {
    Device& d = openDevice("a", false);
    d.store->setUser(player("p1"));
    settle();
    // Offline means no answer at all, unlike a failed upload, so the first request stays open
    // while the second value is saved.
    d.comm->online = false;
    d.store->set("k", 1);
    d.store->commit();
    settle();
    d.store->set("k", 2);
    d.store->commit();
    settle();
    EXPECT_EQ(d.readCopy("p1")["k"], 2) << "the second save did not wait for the first upload's answer";
    EXPECT_TRUE(d.store->hasPendingUpload());

    d.comm->online = true;
    d.store->onResume();
    advance(1);
    EXPECT_FALSE(d.store->hasPendingUpload());
    const Dict head = StoreCodec::decode(cloud.head("tsl", "p1")->text, userPassword(TSL_PASSWORD, "p1"));
    // The resend must carry the newest data, 2, not the 1 of the upload that got no answer.
    EXPECT_EQ(head["k"], 2);
}

TEST_F(CloudTest, UnchangedConfirmedDataIsNotUploadedAgain) {
    Device& d = openDevice("a", false);
    d.store->setUser(player("p1"));
    settle();
    d.store->set("k", 1);
    d.store->commit();
    settle();
    // The first upload has been confirmed by now, which is what separates this case from the
    // pending ones above.
    const auto uploads = d.uploads();
    d.store->commit();
    settle();
    EXPECT_EQ(d.uploads(), uploads);
}

// [SECTION] Providers

class MemoryProvider : public BaseStorageProvider {
public:
    std::optional<std::string> getData() override { return copy; }
    bool isAvailable() override { return available; }
    // Deliberately not the signed-in user p1, so a copy encrypted for the wrong user would not
    // decode in the test.
    std::optional<UserInfo> getCryptUser() override { return player("fb7"); }
    // The direction from store to provider. The count lets the test tell a repeated delivery from
    // none, which the text alone could not show.
    void setNewData(const std::optional<UserInfo>&, const std::string& data) override {
        copy = data;
        ++received;
    }
    // The opposite direction: hands a copy to the store as if it had changed on the provider's
    // side.
    void deliver(const std::string& text) { sendNewData(text); }

    std::optional<std::string> copy;
    bool available = true;
    int received = 0;
};

TEST_F(CloudTest, ProvidersGetChangedCommitsInTheirUsersPasswordAndTheirCopiesAreMerged) {
    auto provider = std::make_unique<MemoryProvider>();
    // Taken before the provider is moved into the list, because the test still has to reach it
    // afterwards.
    MemoryProvider* p = provider.get();
    fs::create_directories(root / "a");
    HostCloud host;
    // Set up by hand because `Device` has no way to pass providers. The locals are destroyed in
    // reverse order, so the store goes before the core and the bridge it uses.
    auto comm = TestHostComm::make(host);
    ManualCloudCore core(*comm);
    CloudStorage2::Providers providers;
    providers.push_back(std::move(provider));
    CloudStorage2 store(
        "tsl", TSL_PASSWORD, false, core, nullptr,
        [](CloudStorage2& st, Dict& other) { Device::mergeOthers(st, other); }, nullptr, std::move(providers));
    Storage2::setEnvironment({(root / "a").string()});
    Storage2::masterInit({{"tsl", &store}}, true, false, nullptr);
    settle();
    store.setUser(player("p1"));
    // `settle()` delivers replies only for devices in the fixture's list, and this bridge is not
    // among them. Its replies are handed over by hand, each time followed by a `settle()` that
    // lets the store act on them.
    comm->deliver();
    settle();
    comm->deliver();
    settle();
    store.set("k", 1);
    store.commit();
    settle();
    ASSERT_EQ(p->received, 1);
    // Mirrored copies use the provider user's personal password.
    EXPECT_EQ(StoreCodec::decode(*p->copy, userPassword(TSL_PASSWORD, "fb7"))["k"], 1);
    store.commit();
    settle();
    EXPECT_EQ(p->received, 1) << "an unchanged copy is not sent again";

    p->deliver(StoreCodec::encode(Dict{{"fb", true}}, userPassword(TSL_PASSWORD, "fb7")));
    settle();
    EXPECT_EQ(store.get("fb", false), true);
}

// [SECTION] Merge helpers

TEST_F(CloudTest, MergeHelpersFollowTheirRules) {
    Device& d = openDevice("a", false);
    d.store->setUser(std::nullopt);
    settle();
    CloudStorage2& s = *d.store;
    // The clock stands still here, so this equals the stamp that a merge below writes.
    const std::int32_t now = Storage2::timeStamp(Storage2::now());

    // Timed values: a newer stamp wins and is restamped with the merge time; no stamp loses to one.
    s.set("a", 1).set("t+a-t", 100);
    // 200 is newer than 100, so the value is taken, but the stamp becomes the current time and not
    // 200.
    s.mergeTimedValue("a", Dict{{"a", 2}, {"t+a-t", 200}});
    EXPECT_EQ(s.get("a", 0), 2);
    EXPECT_EQ(s.get("t+a-t", 0), now);
    s.set("b", 1).set("t+b-t", 100);
    s.mergeTimedValue("b", Dict{{"b", 2}});
    EXPECT_EQ(s.get("b", 0), 1);
    s.set("c", 1);
    s.mergeTimedValue("c", Dict{{"c", 2}});
    EXPECT_EQ(s.get("c", 0), 2) << "neither side stamped: the other value is taken";
    s.set("e", 1).set("t+e-t", 300);
    s.mergeTimedValue("e", Dict{{"e", 2}, {"t+e-t", 200}});
    EXPECT_EQ(s.get("e", 0), 1);
    // The other side lacks the key, so the merge must not create it.
    s.mergeTimedValue("absent", Dict{{"x", 1}});
    EXPECT_FALSE(s.containsKey("absent"));

    // Bigger numbers win; missing keys count as 0.
    s.set("n", 7);
    s.mergeBiggerInt("n", 5);
    EXPECT_EQ(s.get("n", 0), 7);
    s.mergeBiggerInt("m", 5);
    EXPECT_EQ(s.get("m", 0), 5);
    s.set("l", std::int64_t{1} << 40);
    s.mergeBiggerLong("l", std::int64_t{1} << 41);
    EXPECT_EQ(s.get("l", std::int64_t{0}), std::int64_t{1} << 41);

    // Other values: the store's value wins unless absent or null.
    s.set("o", "mine").set("nul", nullptr);
    s.mergeOther("o", "theirs");
    s.mergeOther("nul", "theirs");
    s.mergeOther("new", "theirs");
    EXPECT_EQ(s.get("o", ""), "mine");
    EXPECT_EQ(s.get("nul", ""), "theirs");
    EXPECT_EQ(s.get("new", ""), "theirs");

    // Bools: the accepted state on either side wins.
    s.set("f", false);
    s.mergeBool("f", true, true);
    EXPECT_EQ(s.get("f", false), true);
    // Now the store holds the accepted state and the other side does not; the value stays true.
    s.mergeBool("f", false, true);
    EXPECT_EQ(s.get("f", false), true);

    // The static forms work on a plain dictionary by the same rules: 4 beats 3, the missing "b"
    // becomes true, and "t" is taken because only the other side has a stamp.
    Dict plain{{"n", 3}};
    CloudStorage2::mergeBiggerInt(plain, "n", 4);
    CloudStorage2::mergeBool(plain, "b", true, true);
    CloudStorage2::mergeTimedValue(plain, "t", Dict{{"t", "x"}, {"t+t-t", 5}});
    EXPECT_EQ(plain["n"], 4);
    EXPECT_EQ(plain["b"], true);
    EXPECT_EQ(plain["t"], "x");
}

} // namespace
} // namespace grove::test
