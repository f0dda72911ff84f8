// A store that follows the user signed in to the game services: a local copy and a password per user,
// the user's cloud copy merged into the local data, every changed commit uploaded, and optional
// extra copies kept by storage providers.
//
// States (all transitions on the main thread):
//   no user yet      - from construction until the first setUser (with cloud sync, nothing is loaded)
//   user change      - inUserChange: from a full setUser until its end or the first data result
//   waiting for data - receivedFirstDataForUser false: from a full setUser until the cloud answers
//   merging          - inConflict: from a received copy until the merged data has been saved locally
//   synchronised     - otherwise
// Commits asked for during a merge are carried out once it ends. A save completes when its local copy
// is written; the upload's answer only settles whether the cloud holds that text (hasPendingUpload).
#pragma once

#include "storage/BaseStorageProvider.h"
#include "storage/CloudCore.h"
#include "storage/Storage2.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace grove {

class CloudStorage2 : public Storage2 {
public:
    static constexpr int PASS_LEN = 3;
    static constexpr float DEFAULT_RELOAD_SECONDS = 30.0f;
    static constexpr float RELOAD_GROWTH = 1.15f;
    static constexpr float FIRST_DATA_REQUEST_SECONDS = 15.0f;
    static constexpr float RESUME_RELOAD_SECONDS = 1.0f;
    // Marks device data already handed to a signed-in user.
    static constexpr const char* PREF_MIGRATED = "__mgrt__fi1963--";
    // Longest user id (in bytes, after cleaning) that may name a per-user file; keeps names under the
    // usual 255-byte file-name limit.
    static constexpr std::size_t MAX_USER_ID_BYTES = 200;
    static constexpr const char* INVALID_USER_ID = "User id cannot name a storage file: ";

    using OnDataUpdated = std::function<void(CloudStorage2& store, bool userChanged)>;
    // Merges the other copy into the store's data; may take keys out of `other`.
    using OnHasConflict = std::function<void(CloudStorage2& store, Dict& other)>;
    using OnInitialDataLoad = std::function<void(CloudStorage2& store)>;
    using Providers = std::vector<std::unique_ptr<BaseStorageProvider>>;

    // Copies to merge: stored texts, each one encrypted copy, with the user whose password decrypts
    // them (none: the store's current user).
    struct ConflictData {
        std::vector<std::string> dataList;
        std::optional<UserInfo> cryptUser;
        ConflictData(std::string text, std::optional<UserInfo> user)
            : dataList{std::move(text)}, cryptUser(std::move(user)) {}
        ConflictData(std::vector<std::string> list, std::optional<UserInfo> user)
            : dataList(std::move(list)), cryptUser(std::move(user)) {}
    };

    // Copies that arrived while a merge ran, merged one after another once it ends.
    struct PendingConflicts {
        std::deque<ConflictData> conflicts;
        // Set once any queued copy came from the cloud's conflict report; stays set.
        bool hasRealConflicts = false;
    };

    // Registers with the game services at once; `core` and the providers' owner (this store) must
    // outlive every request. Callbacks may be empty.
    CloudStorage2(std::string name, std::optional<std::string> pass, bool isLegacyRW, CloudCore& core,
                  OnDataUpdated onDataUpdated, OnHasConflict onHasConflictCB, OnInitialDataLoad onInitialDataLoad,
                  Providers providers = {});
    ~CloudStorage2() override;

    // Switches the store to a user (none: device data). Throws StorageError (INVALID_USER_ID) for an id
    // with control characters or longer than MAX_USER_ID_BYTES; the store then stays as it was.
    void setUser(const std::optional<UserInfo>& user);
    // Reloads the cloud copy a second after resuming, when synchronised and idle; re-uploads a copy
    // the cloud has not confirmed.
    void onResume() override;

    // Merge helpers for merge callbacks. Each writes through set/setTimedValue.
    void mergeOther(const std::string& key, const Value& value);
    void mergeBool(const std::string& key, const Value& value, bool acceptedState);
    void mergeBiggerInt(const std::string& key, const Value& value);
    void mergeBiggerLong(const std::string& key, const Value& value);
    void mergeTimedValue(const std::string& key, const Dict& other);
    static void mergeBool(Dict& dict, const std::string& key, const Value& value, bool acceptedState);
    static void mergeBiggerInt(Dict& dict, const std::string& key, const Value& value);
    static void mergeTimedValue(Dict& current, const std::string& key, const Dict& other);

    // Both none, or both present with equal ids.
    static bool isSameUser(const UserInfo* user, const std::optional<std::string>& userId);
    static bool isSameUser(const std::optional<UserInfo>& user, const std::optional<std::string>& userId) {
        return isSameUser(user ? &*user : nullptr, userId);
    }
    // The per-user file suffix "_u" + the id with "/", "\" and ":" made "_" and ";" removed. Throws
    // StorageError (INVALID_USER_ID) for control characters or an over-long id.
    static std::string userSuffix(const std::string& userId);

    // A copy delivered by the game services or by a provider (see the .cpp for the rules).
    void onStorageData(const std::optional<std::string>& text, bool ok, const std::optional<std::string>& userId,
                       std::int32_t dataIndex, const std::optional<UserInfo>& decryptUser, bool updateTimers);
    // Copies to merge into the data; `realConflict` when they come from the cloud's conflict report.
    void onConflict(ConflictData container, bool realConflict, const std::optional<std::string>& userId);

    const std::optional<UserInfo>& getCurrentUser() const { return currentUser; }
    bool isInUserChange() const { return inUserChange; }
    bool isInConflict() const { return inConflict; }
    bool hasReceivedFirstData() const { return receivedFirstDataForUser; }
    bool isInitialUserSet() const { return hasInitialUserSet; }
    std::int32_t getCurrentDataIndex() const { return currentDataIndex; }
    float getReloadSeconds() const { return onDataNotReceivedReloadSeconds; }
    // The cloud has not confirmed the last saved text of the current user (an upload failed, got no
    // answer yet, or never ran); the next commit or resume uploads it.
    bool hasPendingUpload() const;
    const Providers& getProviders() const { return providers; }

protected:
    bool canLoadData() override;
    void loadStorageData(const UserInfo* user, Callback callback) override;
    void saveData(const UserInfo* user, bool forced, bool resolve, std::int32_t index,
                  SaveCompletion completion) override;
    void onPreEncryptDataWorkerThread(const UserInfo* user, const std::optional<std::string>& text, bool doEncrypt,
                                      const std::optional<std::string>& pass, std::int32_t index) override;
    using Storage2::getName;
    std::string getName(const UserInfo* user, const std::string& baseName, bool force) const override;
    std::optional<std::string> getPassword(const UserInfo* user, const std::optional<std::string>& password,
                                           bool force) const override;

    // Fields, in declaration order after the inherited ones.
    CloudSavedGames& gLib;
    OnDataUpdated onDataUpdated;
    OnHasConflict onHasConflictCB;
    OnInitialDataLoad onInitialDataLoad;
    Providers providers;
    bool hasInitialUserSet = false;
    std::optional<UserInfo> currentUser;
    std::optional<UserInfo> newUser;
    bool newUserSet = false;
    bool inUserChange = false;
    std::int32_t setUserTimeoutIndex = 0;
    bool receivedFirstDataForUser = false;
    std::int32_t onDataNotReceivedRetryIndex = 0;
    float onDataNotReceivedReloadSeconds = DEFAULT_RELOAD_SECONDS;
    std::int32_t currentDataIndex = 0;
    bool inConflict = false;
    std::unique_ptr<PendingConflicts> pendingConflicts;
    std::optional<Dict> oldData;

private:
    struct ProviderCopy;
    struct MirrorJob;

    void setUserStep2(const std::optional<UserInfo>& user);
    bool checkInNewUserOrNotSame(const std::optional<UserInfo>& user, const std::optional<std::string>& userId);
    void setUserChangeFirstDataRequestTimeout(const std::optional<UserInfo>& user);
    void scheduleReload(const std::optional<std::string>& userId);
    void onConflictStep2(const std::optional<UserInfo>& user, std::vector<Dict> dicts, bool realConflict);
    bool checkHasPendingConflicts(const std::optional<UserInfo>& user, bool forceReal);
    void onFinishConflictCheck(const std::optional<UserInfo>& user, bool newData);
    void sendDataUpdatedEventFromUserChanged();
    void sendDataUpdatedEventFromDataResult(const std::optional<UserInfo>& user, bool newData);
    void sendInitialDataLoadEvent();
    void onProviderData(const std::optional<std::string>& text, const std::optional<UserInfo>& providerUser);
    void upload(const std::string& text, bool resolve);
    void afterLocalSave(bool forced, bool resolve, std::int32_t index, const std::optional<std::string>& text,
                        bool changed);
    void writeHandOverMark();
    // Runs the action on the main thread after `seconds`, only while this store exists.
    void after(float seconds, Callback action);
    std::optional<std::string> userId() const { return currentUser ? std::optional(currentUser->id) : std::nullopt; }

    CloudCore& core_;
    // The stored text the cloud is known to hold for the current user (none: unknown or no copy).
    std::optional<std::string> cloudText_;
    // The last saved text of the current user that may need an upload.
    std::optional<std::string> lastSavedText_;
    // Raised by every user change; answers of older generations settle nothing.
    std::uint32_t userGeneration_ = 0;
    // A commit was asked for while a merge ran.
    bool commitAfterMerge_ = false;
    // Device data handed to the current user, whose device copy gets PREF_MIGRATED once a save of the
    // user's copy holding it (index above handOverAfterIndex_) has succeeded.
    std::optional<Dict> handOverDevice_;
    std::int32_t handOverAfterIndex_ = 0;
    // Provider copies to mirror, taken on the main thread for the save with that index.
    std::mutex mirrorMutex_;
    std::vector<std::unique_ptr<MirrorJob>> mirrorJobs_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace grove
