// A named key/value store kept in memory and saved as one JSON object, optionally encrypted, to a file
// or to an entry of the preferences table.
//
// Values are nlohmann::ordered_json, so entries keep the order in which they were first set. JSON has
// a single integer kind: 32- and 64-bit integers set by code are both held as 64-bit signed numbers,
// and whole numbers read back from the medium are 64-bit (non-negative ones may come back unsigned;
// every read treats both alike). Fractional numbers are doubles; floats are widened to doubles.
//
// All public operations are for the main thread. Serialisation, encryption and file access run on
// background tasks (BGTask) whose results come back through MainThread::run, so a store only makes
// progress while a CQueue is bound and drained.
#pragma once

#include "storage/UserInfo.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class PlayerPrefs;
}

namespace grove {

// Use of a store in a state that does not allow it ("Storage not inited (msk)").
class StorageError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A typed read of a value of another kind.
class InvalidCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Storage2;

// The stores by name, in registration order. Never owns them.
using StoreRegistry = std::vector<std::pair<std::string, Storage2*>>;

class Storage2 {
public:
    using Value = nlohmann::ordered_json;
    // Always a JSON object.
    using Dict = nlohmann::ordered_json;
    using Callback = std::function<void()>;
    using OnNewDataLoadedCB = std::function<void(Storage2&)>;
    using OnDataPreCommitCB = std::function<void(Dict& copy)>;
    // (stored text or none, whether the medium changed); runs on the main thread.
    using SaveCompletion = std::function<void(const std::optional<std::string>& text, bool changed)>;
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* NOT_INITED_PREFIX = "Storage not inited (";
    static constexpr const char* SET_COMMIT_ENABLED_NOT_INITED =
        "Can not setCommitEnabled() before storage has been initialized";
    static constexpr const char* PREFS_PREFIX = "st_";
    static std::string notInitedMessage(const std::string& name) { return NOT_INITED_PREFIX + name + ")"; }

    // Where the stores of this process live; set once at start-up, main thread only.
    struct Environment {
        // Directory of the store files (the persistent data directory).
        std::string persistentDataPath = ".";
        // Keep stores in the preferences table instead of files (platforms without a file system).
        bool usePrefs = false;
        // The file layer takes names from the root ("/") instead of the data directory.
        bool rootPath = false;
        // The table used in preference mode; never owned, must outlive the stores.
        engine::PlayerPrefs* prefs = nullptr;
    };
    static void setEnvironment(Environment environment);
    static const Environment& environment();

    // The wall clock of time stamps; an empty function restores the system clock. For tests.
    static void setWallClock(WallClock clock);

    Storage2(std::string name, std::optional<std::string> pass, bool isLegacyRW);
    // Waits for this store's own background tasks, which may still call its hooks.
    virtual ~Storage2();
    Storage2(const Storage2&) = delete;
    Storage2& operator=(const Storage2&) = delete;

    // Initialises every store in registry order and calls done once after the last one has loaded
    // (at once for an empty registry).
    static void masterInit(const StoreRegistry& stores, bool isCloudSyncAvailable, bool hasCloudOnlyUserData,
                           Callback done);

    void baseInit(bool readPersistentDataPath, bool sInPrefs, bool encrypt, bool isCloudSyncAvailable,
                  bool hasCloudOnlyUserData);
    void setCommitEnabled(bool enabled);
    Storage2& setOnDataLoadCommitCB(OnNewDataLoadedCB onNewDataLoaded, OnDataPreCommitCB onDataPreCommit);
    void setPostponeCheckInited(bool postpone) { postponeCheckInit = postpone; }

    // Reads; the default while a load runs or when the key is absent. The typed forms throw
    // InvalidCastError for a value of another kind.
    Value get(const std::string& key, const Value& defaultValue);
    Value get(const std::string& key, const char* defaultValue);
    std::int32_t get(const std::string& key, std::int32_t defaultValue);
    std::int64_t get(const std::string& key, std::int64_t defaultValue);
    bool get(const std::string& key, bool defaultValue);
    static Value get(const Dict& dict, const std::string& key, const Value& defaultValue);
    static Value get(const Dict& dict, const std::string& key, const char* defaultValue);
    static std::int32_t get(const Dict& dict, const std::string& key, std::int32_t defaultValue);
    static std::int64_t get(const Dict& dict, const std::string& key, std::int64_t defaultValue);
    static bool get(const Dict& dict, const std::string& key, bool defaultValue);

    bool containsKey(const std::string& key) const { return data.contains(key); }
    const Dict& getData() const { return data; }
    bool hasData() const { return hasSetData; }
    const std::string& getName() const { return name; }
    bool useLegacyAPI() const { return isLegacyRW; }
    bool hasCloudSync() const { return isCloudSyncAvailable; }
    bool hasCloudOnlyData() const { return hasCloudOnlyUserData; }
    bool isInited() const { return inited; }
    // A password is set, so the store is encrypted whenever encryption is requested (always, through
    // masterInit).
    bool hasPassword() const { return pass.has_value(); }

    // Conversions. toInt takes the low 32 bits of an integer and truncates a fraction toward zero
    // (saturating outside the 32-bit range, NaN gives 0); toLong the same for 64 bits.
    static std::int32_t toInt(const Value& value);
    static std::int64_t toLong(const Value& value);
    static double toDouble(const Value& value);
    static float toFloat(const Value& value);
    static bool toBool(const Value& value);
    static std::int32_t toInt(const Dict& dict, const std::string& key, std::int32_t defaultValue);
    static std::int64_t toLong(const Dict& dict, const std::string& key, std::int64_t defaultValue);
    static bool toBool(const Dict& dict, const std::string& key, bool defaultValue);

    // Writes; ignored while a load runs.
    Storage2& set(const std::string& key, const Value& value);
    Storage2& setTimedValue(const std::string& key, const Value& value);
    static void setTimedValue(Dict& dict, const std::string& key, const Value& value);
    // The companion key of a timed value: "t+" + key + "-t".
    static std::string timedKey(const std::string& key) { return "t+" + key + "-t"; }
    // Whole seconds from 1 October 2017 00:00 to t, both on the local wall clock, halves to even.
    static std::int32_t timeStamp(std::chrono::system_clock::time_point t);
    static std::chrono::system_clock::time_point now();

    void setData(const UserInfo* user, Dict dict);
    void commit();
    void forceCommit(bool resolve);
    void clearNeedsToCommitFlag() { needsToCommit = false; }
    void clearInCommitFlag() { inCommit = false; }
    bool hasWrongCommitIndex(std::int32_t index) const { return index != commitIndex; }

    // Called for every store when the application resumes; cloud stores reload here.
    virtual void onResume();

    // [Failed saves] A write that fails (full disk, read-only or missing folder) is retried on the main-thread
    // queue after RETRY_FIRST, doubling up to RETRY_MAX, until one succeeds; each retry commits the data of
    // its moment.
    static constexpr std::chrono::milliseconds RETRY_FIRST{1000};
    static constexpr std::chrono::milliseconds RETRY_MAX{60000};
    // True from a failed write of this store until a write succeeds.
    bool isSaveFailing() const { return saveFailing_; }
    bool isRetryPending() const { return retryPending_; }
    // Told on the main thread when a store's writes start failing (failing true) and when they succeed again;
    // the game shows the player a notice. One listener per process; empty to remove it.
    using SaveProblemListener = std::function<void(const std::string& store, bool failing)>;
    static void setSaveProblemListener(SaveProblemListener listener);
    // For quitting: every store waiting to retry a failed write commits now.
    static void retryFailedSavesNow();
    // True while any store has a save running or a commit waiting behind one.
    static bool anySaveInFlight();
    // Stores whose last write failed, by name.
    static std::vector<std::string> failingStores();

    static void deepCopyDict(const Dict& source, Dict& target);
    static void deepCopyList(const Value& source, Value& target);

protected:
    // Overridable hooks, in slot order. A derived class that overrides getName(user, ...) hides
    // getName(): add `using Storage2::getName;`.
    //
    // getName, getPassword and onPreEncryptDataWorkerThread may run on a background task: they must
    // read only what is fixed once baseInit has run, and what they are given.
    virtual bool canLoadData();
    virtual void init(Callback callback);
    virtual void loadStorageData(const UserInfo* user, Callback callback);
    virtual void saveData(const UserInfo* user, bool forced, bool resolve, std::int32_t index,
                          SaveCompletion completion);
    virtual void onPreEncryptDataWorkerThread(const UserInfo* user, const std::optional<std::string>& text,
                                              bool doEncrypt, const std::optional<std::string>& pass,
                                              std::int32_t index);
    virtual void onNewDataLoaded(const UserInfo* user);
    virtual void onDataPreCommit(Dict& copy, Dict& liveData);
    virtual std::string getName(const UserInfo* user, const std::string& baseName, bool force) const;
    virtual std::optional<std::string> getPassword(const UserInfo* user, const std::optional<std::string>& password,
                                                   bool force) const;

    // The dictionary in text, or none when it cannot be decrypted or parsed; any thread.
    std::optional<Dict> decryptData(const UserInfo* user, const std::optional<std::string>& text,
                                    const UserInfo* decryptUser) const;

    // Throws StorageError unless inited (or postponed and postponable).
    void checkInited(bool postponable) const;

    // Queues an action to the main thread that runs only while this store still exists. With no queue bound
    // the action waits in the store until its next commit.
    void runOnMainThread(Callback action);
    // Blocks until this store's background tasks have finished. A derived store whose hooks run on
    // those tasks calls it first thing in its destructor.
    void waitForTasks();

    // Fields, in declaration order.
    Dict data = Dict::object();
    std::optional<std::string> serializedData;
    const std::string name;
    const std::optional<std::string> pass;
    bool inited = false;
    bool saveInPrefs = false;
    bool doEncrypt = false;
    const bool isLegacyRW;
    std::string path;
    std::string prefsName;
    bool inCommit = false;
    bool needsToCommit = false;
    bool inDataLoad = false;
    bool isCloudSyncAvailable = false;
    bool hasCloudOnlyUserData = false;
    bool hasSetData = false;
    std::int32_t commitIndex = 0;
    bool postponeCheckInit = false;
    OnNewDataLoadedCB onNewDataLoadedCB;
    OnDataPreCommitCB onDataPreCommitCB;
    bool commitEnabled = true;

private:
    struct Tasks;
    struct SaveJob;

    void finishLoad(std::uint32_t loadGeneration, const std::optional<UserInfo>& user, std::optional<std::string> text,
                    std::optional<Dict> dict, const Callback& callback);
    void runSave(SaveJob& job);
    // Runs work on a background task, counted so that the destructor can wait for it.
    void startTask(std::function<void()> work);
    void applySerialized(std::int32_t index, std::optional<std::string> text);
    SaveCompletion commitCompletion(std::int32_t index);
    // Main thread, after a write of the medium was tried.
    void onWriteResult(bool written);
    void runParkedResults();
    void scheduleRetry();

    // serializedData reflects the save with this index (or a load at this commitIndex); results of
    // older saves that finish later must not overwrite it.
    std::int32_t serializedIndex_ = 0;
    // Raised by every load start and by setData; a load result from an older generation is stale.
    std::uint32_t loadGeneration_ = 0;
    // Liveness token for main-thread actions and the in-flight count of background tasks.
    std::shared_ptr<Tasks> tasks_;
    bool saveFailing_ = false;
    bool retryPending_ = false;
    std::chrono::milliseconds retryDelay_{0};
    // Raised when a retry is scheduled or cancelled; a delayed retry of another token is stale.
    std::uint32_t retryToken_ = 0;
};

} // namespace grove
