/*
 * Keeps a store's values in a dictionary in memory and persists them as text, encrypted when
 * configured, in a file or in the preferences table. Loads and saves gather their inputs on the
 * main thread, do the heavy work in a background task and return through runOnMainThread to change
 * the store's fields. commit runs one save at a time and folds requests made meanwhile into one
 * follow-up, while forceCommit starts a save regardless. Save indexes and load generations keep
 * late results from undoing newer state. A failed write clears serializedData and schedules a
 * retry. init must complete before ordinary reads, writes and commits.
 */
#include "storage/Storage2.h"

#include "engine/fs/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "storage/BGTask.h"
#include "storage/MainThread.h"
#include "storage/StoreCodec.h"
#include "storage/StringCipher.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <utility>

namespace grove {

// [SECTION] Shared state of a store and its background tasks

struct Storage2::Tasks {
    // Guards running; idle is signalled under it when the count reaches zero.
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    // Serialises this store's file writes and remembers the newest save that reached the file, so an
    // older save that finishes late cannot replace a newer text.
    std::mutex writeMutex;
    // Tells the initial lastWritten of 0 apart from a real save index, so the first write is not
    // compared with it.
    bool anyWritten = false;
    std::int32_t lastWritten = 0;
    // Results that found no main-thread queue bound (a commit made outside the frame loop); the store runs
    // them itself at its next commit, so a dropped completion cannot leave inCommit set for good.
    std::mutex parkedMutex;
    std::vector<Callback> parked;
};

// Everything a save's background task works on: copies, never the store's fields.
struct Storage2::SaveJob {
    // Snapshot taken by saveData on the main thread, so later set calls do not change what this
    // save serialises.
    Dict copy;
    // Held by value because the task can outlast the pointer given to saveData.
    std::optional<UserInfo> user;
    bool doEncrypt = false;
    std::optional<std::string> pass;
    // The result of getPassword, worked out before the task starts. Empty means the text is stored
    // unencrypted, whereas pass is just handed on to the worker hook.
    std::optional<std::string> password;
    // The serializedData at the start of the save, in stored form; an equal new text means there
    // is nothing to write. Empty never equals a text, so it forces a write.
    std::optional<std::string> previous;
    // Set when the user's data has no local copy: runSave then hands the finished text to the
    // completion and writes nothing.
    bool cloudOnly = false;
    bool toPrefs = false;
    bool legacy = false;
    std::string mediumName;
    std::string filePath;
    std::int32_t index = 0;
    SaveCompletion completion;
};

namespace {

constexpr const char* TAG = "Storage2";
// 1 October 2017 00:00:00 as seconds of the Unix epoch; compared with local wall-clock fields.
constexpr std::int64_t STAMP_EPOCH = 1506816000;

// True when a was started before b; survives the wrap of the 32-bit save counter.
bool precedes(std::int32_t a, std::int32_t b) {
    // Subtracts without sign, so wrapping is well defined, and reads the result as signed. For a =
    // 2147483647 and b = -2147483648 the difference is 0xFFFFFFFF, which is -1, so a still counts
    // as earlier. This holds while the two indexes are less than half the counter range apart.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)) < 0;
}

std::int32_t nextIndex(std::int32_t i) {
    // Adds as unsigned because signed overflow is undefined: 2147483647 is followed by
    // -2147483648, an order that precedes understands.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(i) + 1u);
}

Storage2::Environment& environmentRef() {
    static Storage2::Environment environment;
    return environment;
}

// Every store alive, for the quit flush; main thread only.
std::vector<Storage2*>& liveStores() {
    // Built on first use, so a store constructed during static initialisation can already register
    // itself here.
    static std::vector<Storage2*> stores;
    return stores;
}

Storage2::SaveProblemListener& saveProblemListenerRef() {
    static Storage2::SaveProblemListener listener;
    return listener;
}

Storage2::WallClock& wallClockRef() {
    static Storage2::WallClock clock;
    return clock;
}

std::string castMessage(const Storage2::Value& value, const char* target) {
    return std::string("Invalid cast from ") + value.type_name() + " to " + target;
}

// Drops the fraction towards zero and clamps to the range of Int, because converting an
// out-of-range double is undefined. For 32 bits, 2.9 gives 2, -2.9 gives -2, 3e9 gives 2147483647
// and NaN gives 0.
template <class Int> Int truncateSaturating(double v) {
    if (std::isnan(v))
        return 0;
    const double t = std::trunc(v);
    if (t <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    // For 64 bits the maximum rounds up to 2^63 as a double, which no longer fits the type;
    // comparing with >= keeps that value away from the cast below.
    if (t >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(t);
}

std::optional<UserInfo> copyOf(const UserInfo* user) {
    return user ? std::optional<UserInfo>(*user) : std::nullopt;
}

const UserInfo* pointerTo(const std::optional<UserInfo>& user) {
    return user ? &*user : nullptr;
}

// The stored text as a dictionary, or none; why it failed goes to reason.
std::optional<Storage2::Dict> decodeText(const std::string& text, const std::optional<std::string>& password,
                                         std::string& reason) {
    // Turns every standard exception from decoding into an empty result, so callers can treat
    // unreadable text as a normal outcome and still log the reason.
    try {
        return StoreCodec::decode(text, password);
    } catch (const std::exception& e) {
        reason = e.what();
        return std::nullopt;
    }
}

} // namespace

// [SECTION] Construction and set-up

void Storage2::setEnvironment(Environment environment) {
    environmentRef() = std::move(environment);
}

const Storage2::Environment& Storage2::environment() {
    return environmentRef();
}

void Storage2::setWallClock(WallClock clock) {
    wallClockRef() = std::move(clock);
}

std::chrono::system_clock::time_point Storage2::now() {
    const auto& clock = wallClockRef();
    // An empty clock means system time, so setting an empty WallClock restores the default.
    return clock ? clock() : std::chrono::system_clock::now();
}

Storage2::Storage2(std::string name, std::optional<std::string> pass, bool isLegacyRW)
    : name(std::move(name)), pass(std::move(pass)), isLegacyRW(isLegacyRW), tasks_(std::make_shared<Tasks>()) {
    liveStores().push_back(this);
}

// Leaves the list of live stores first, then blocks until running tasks end, because they use this
// store's name and tasks_. Results still queued for the main thread are dropped by the weak
// pointer check in runOnMainThread.
Storage2::~Storage2() {
    std::erase(liveStores(), this);
    waitForTasks();
}

void Storage2::waitForTasks() {
    std::unique_lock lock(tasks_->mutex);
    tasks_->idle.wait(lock, [this] { return tasks_->running == 0; });
}

void Storage2::masterInit(const StoreRegistry& stores, bool isCloudSyncAvailable, bool hasCloudOnlyUserData,
                          Callback done) {
    struct Progress {
        std::size_t completed = 0;
        std::size_t total = 0;
        Callback done;
    };
    // The total is counted before the first init because a load can finish inside the call, for
    // example when the preferences table has no entry. With three stores counted along the way,
    // the first would see 1 of 1 and report completion too early. Null entries are left out of
    // both loops.
    std::size_t total = 0;
    for (const auto& entry : stores)
        total += entry.second != nullptr ? 1 : 0;
    if (total == 0) {
        if (done)
            done();
        return;
    }
    // Shared by every store's completion; the last one to run releases it.
    auto progress = std::make_shared<Progress>(Progress{0, total, std::move(done)});
    const Environment& env = environment();
    for (const auto& [storeName, store] : stores) {
        if (!store)
            continue;
        store->baseInit(!env.rootPath && !env.usePrefs, env.usePrefs, true, isCloudSyncAvailable, hasCloudOnlyUserData);
        store->init([progress] {
            if (++progress->completed == progress->total && progress->done)
                progress->done();
        });
    }
}

// Fixes where the store lives: loads and saves use the prefix plus the store's name, after
// getName, as the preferences key or as the file name appended to path. It has to run before init,
// which reads these fields.
void Storage2::baseInit(bool readPersistentDataPath, bool sInPrefs, bool encrypt, bool cloudSyncAvailable,
                        bool cloudOnlyUserData) {
    saveInPrefs = sInPrefs;
    doEncrypt = encrypt;
    isCloudSyncAvailable = cloudSyncAvailable;
    hasCloudOnlyUserData = cloudOnlyUserData;
    prefsName = PREFS_PREFIX + name;
    path = readPersistentDataPath ? environment().persistentDataPath + "/" : "/";
}

void Storage2::setCommitEnabled(bool enabled) {
    // The flag gates commit and the retries but not forceCommit. Enabling it does not start a save
    // for changes made while it was off.
    if (!inited)
        throw StorageError(SET_COMMIT_ENABLED_NOT_INITED);
    commitEnabled = enabled;
}

Storage2& Storage2::setOnDataLoadCommitCB(OnNewDataLoadedCB onNewDataLoaded, OnDataPreCommitCB onDataPreCommit) {
    onNewDataLoadedCB = std::move(onNewDataLoaded);
    onDataPreCommitCB = std::move(onDataPreCommit);
    return *this;
}

void Storage2::checkInited(bool postponable) const {
    // The new-data listener runs before init sets inited, so postponeCheckInit lets it use get and
    // set in that window. Commits pass false and get no such exemption.
    if (inited || (postponable && postponeCheckInit))
        return;
    throw StorageError(notInitedMessage(name));
}

// [SECTION] Reading and conversions

Storage2::Value Storage2::get(const std::string& key, const Value& defaultValue) {
    checkInited(true);
    // While a load is running the dictionary is about to be replaced, so reads answer with the
    // default.
    if (inDataLoad)
        return defaultValue;
    // A key stored with a null value counts as present: the null is returned, not the default, and
    // the typed overloads then throw for it.
    const auto it = data.find(key);
    return it == data.end() ? defaultValue : *it;
}

Storage2::Value Storage2::get(const std::string& key, const char* defaultValue) {
    return get(key, defaultValue ? Value(defaultValue) : Value());
}

std::int32_t Storage2::get(const std::string& key, std::int32_t defaultValue) {
    return toInt(get(key, Value(defaultValue)));
}

std::int64_t Storage2::get(const std::string& key, std::int64_t defaultValue) {
    const Value v = get(key, Value(defaultValue));
    // toLong would accept a floating-point number and truncate it, so this check makes the lookup
    // stricter: a stored 2.9 throws here, while the 32-bit overload returns 2.
    if (!v.is_number_integer())
        throw InvalidCastError(castMessage(v, "long"));
    return toLong(v);
}

bool Storage2::get(const std::string& key, bool defaultValue) {
    return toBool(get(key, Value(defaultValue)));
}

Storage2::Value Storage2::get(const Dict& dict, const std::string& key, const Value& defaultValue) {
    if (!dict.is_object())
        return defaultValue;
    const auto it = dict.find(key);
    return it == dict.end() ? defaultValue : *it;
}

Storage2::Value Storage2::get(const Dict& dict, const std::string& key, const char* defaultValue) {
    return get(dict, key, defaultValue ? Value(defaultValue) : Value());
}

std::int32_t Storage2::get(const Dict& dict, const std::string& key, std::int32_t defaultValue) {
    return toInt(get(dict, key, Value(defaultValue)));
}

std::int64_t Storage2::get(const Dict& dict, const std::string& key, std::int64_t defaultValue) {
    const Value v = get(dict, key, Value(defaultValue));
    if (!v.is_number_integer())
        throw InvalidCastError(castMessage(v, "long"));
    return toLong(v);
}

bool Storage2::get(const Dict& dict, const std::string& key, bool defaultValue) {
    return toBool(get(dict, key, Value(defaultValue)));
}

// Integers keep their low 32 bits, so 4294967297 gives 1 and 4294967295 gives -1. Floating-point
// numbers are truncated and clamped instead. Text, booleans, null and containers throw.
std::int32_t Storage2::toInt(const Value& value) {
    if (value.is_number_unsigned())
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::uint64_t>()));
    if (value.is_number_integer())
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::int64_t>()));
    if (value.is_number_float())
        return truncateSaturating<std::int32_t>(value.get<double>());
    throw InvalidCastError(castMessage(value, "int"));
}

// An unsigned value above the signed maximum wraps to a negative number, while a floating-point
// value beyond the range is clamped.
std::int64_t Storage2::toLong(const Value& value) {
    if (value.is_number_unsigned())
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float())
        return truncateSaturating<std::int64_t>(value.get<double>());
    throw InvalidCastError(castMessage(value, "long"));
}

double Storage2::toDouble(const Value& value) {
    if (!value.is_number())
        throw InvalidCastError(castMessage(value, "double"));
    return value.get<double>();
}

float Storage2::toFloat(const Value& value) {
    if (!value.is_number())
        throw InvalidCastError(castMessage(value, "float"));
    return static_cast<float>(value.get<double>());
}

bool Storage2::toBool(const Value& value) {
    if (!value.is_boolean())
        throw InvalidCastError(castMessage(value, "bool"));
    return value.get<bool>();
}

// The default covers a missing key and a dict that is not an object. A value that is present but
// has an unsuitable type still throws InvalidCastError.
std::int32_t Storage2::toInt(const Dict& dict, const std::string& key, std::int32_t defaultValue) {
    const auto it = dict.is_object() ? dict.find(key) : dict.end();
    return dict.is_object() && it != dict.end() ? toInt(*it) : defaultValue;
}

std::int64_t Storage2::toLong(const Dict& dict, const std::string& key, std::int64_t defaultValue) {
    const auto it = dict.is_object() ? dict.find(key) : dict.end();
    return dict.is_object() && it != dict.end() ? toLong(*it) : defaultValue;
}

bool Storage2::toBool(const Dict& dict, const std::string& key, bool defaultValue) {
    const auto it = dict.is_object() ? dict.find(key) : dict.end();
    return dict.is_object() && it != dict.end() ? toBool(*it) : defaultValue;
}

// [SECTION] Writing

Storage2& Storage2::set(const std::string& key, const Value& value) {
    checkInited(true);
    // A write during a load is dropped without an error, since the loaded dictionary replaces data
    // when it arrives.
    if (!inDataLoad)
        data[key] = value;
    return *this;
}

Storage2& Storage2::setTimedValue(const std::string& key, const Value& value) {
    set(key, value);
    // Tests inDataLoad again because set may have dropped the value, and a stamp must not be
    // stored without it.
    if (!inDataLoad)
        data[timedKey(key)] = timeStamp(now());
    return *this;
}

void Storage2::setTimedValue(Dict& dict, const std::string& key, const Value& value) {
    dict[key] = value;
    dict[timedKey(key)] = timeStamp(now());
}

std::int32_t Storage2::timeStamp(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // floor, not a plain cast, keeps the remainder between 0 and 1 second for times before 1970
    // too, which the rounding below relies on.
    const auto whole = floor<seconds>(t);
    const auto nanos = duration_cast<nanoseconds>(t - whole).count();
    const std::time_t unix = static_cast<std::time_t>(whole.time_since_epoch().count());
    std::tm local{};
    ::localtime_r(&unix, &local);
    // The local calendar fields read as if they were UTC: local wall-clock seconds.
    std::int64_t diff = static_cast<std::int64_t>(::timegm(&local)) - STAMP_EPOCH;
    constexpr std::int64_t HALF = 500'000'000;
    if (nanos > HALF || (nanos == HALF && (diff & 1) != 0))
        ++diff;
    if (diff < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (diff > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(diff);
}

void Storage2::setData(const UserInfo* user, Dict dict) {
    // Makes a load still in progress stale, so finishLoad will not overwrite this data. That load
    // then no longer clears inDataLoad, which is why it is cleared here. serializedData stays as
    // it was, so the next commit still compares with the text last stored.
    ++loadGeneration_;
    inDataLoad = false;
    hasSetData = true;
    data = dict.is_object() ? std::move(dict) : Dict::object();
    onNewDataLoaded(user);
}

void Storage2::onResume() {}

// Merges source into target: keys present in both take the source's value and the target's other
// keys stay. A source that is not an object leaves target an object with its entries unchanged.
void Storage2::deepCopyDict(const Dict& source, Dict& target) {
    if (!target.is_object())
        target = Dict::object();
    if (!source.is_object())
        return;
    // Entry lookups in an ordered dictionary are linear; a whole copy avoids them.
    if (target.empty()) {
        target = source;
        return;
    }
    for (const auto& item : source.items())
        target[item.key()] = item.value();
}

// Appends to what target already holds; an existing array is not cleared first.
void Storage2::deepCopyList(const Value& source, Value& target) {
    if (!target.is_array())
        target = Value::array();
    if (!source.is_array())
        return;
    for (const auto& item : source)
        target.push_back(item);
}

// [SECTION] Committing

Storage2::SaveCompletion Storage2::commitCompletion(std::int32_t index) {
    return [this, index](const std::optional<std::string>&, bool) {
        // After forceCommit has started a newer save, the completion of the older one must leave
        // inCommit set, because the newer save is still running.
        if (hasWrongCommitIndex(index))
            return;
        inCommit = false;
        if (needsToCommit) {
            // Cleared before commit so that a request arriving during the follow-up save is
            // recorded afresh. Several requests made during one save thus lead to a single further
            // save, which takes the data as it is by then.
            needsToCommit = false;
            commit();
        }
    };
}

void Storage2::commit() {
    if (!commitEnabled)
        return;
    checkInited(false);
    // Must come before the inCommit test: a parked completion may be the very one that clears the
    // flag, and without it this commit would only be postponed.
    runParkedResults();
    if (inDataLoad) {
        // The load will replace data, so there is nothing worth saving and a pending request is
        // forgotten too.
        needsToCommit = false;
        return;
    }
    if (inCommit) {
        needsToCommit = true;
        return;
    }
    inCommit = true;
    commitIndex = nextIndex(commitIndex);
    saveData(nullptr, false, false, commitIndex, commitCompletion(commitIndex));
}

// Starts a save even when commits are disabled or another save is running. The higher index makes
// this the current save, and needsToCommit is cleared because the snapshot taken now already
// contains those changes.
void Storage2::forceCommit(bool resolve) {
    checkInited(false);
    runParkedResults();
    inCommit = true;
    needsToCommit = false;
    commitIndex = nextIndex(commitIndex);
    saveData(nullptr, true, resolve, commitIndex, commitCompletion(commitIndex));
}

void Storage2::applySerialized(std::int32_t index, std::optional<std::string> text) {
    // Results can arrive out of order. If save 8 has reported and save 7 arrives afterwards, the
    // text of 7 is ignored, so serializedData keeps describing the newer save.
    if (precedes(index, serializedIndex_))
        return;
    serializedIndex_ = index;
    serializedData = std::move(text);
}

// [SECTION] Failed saves

void Storage2::setSaveProblemListener(SaveProblemListener listener) {
    saveProblemListenerRef() = std::move(listener);
}

// Follows the outcome of real write attempts. Each failure schedules a retry, but the listener
// hears only changes of state: for the results failed, failed, written it is called with true
// after the first and with false after the third.
void Storage2::onWriteResult(bool written) {
    if (written) {
        retryDelay_ = std::chrono::milliseconds(0);
        if (!saveFailing_)
            return;
        saveFailing_ = false;
        engine::Log::info(TAG, "store {}: saved again", name);
    } else {
        scheduleRetry();
        if (saveFailing_)
            return;
        saveFailing_ = true;
    }
    if (const SaveProblemListener& listener = saveProblemListenerRef()) {
        // An exception from the listener must not escape, since the save's completion runs after
        // this call and clears inCommit.
        try {
            listener(name, saveFailing_);
        } catch (const std::exception& e) {
            engine::Log::error(TAG, "store {}: save problem listener failed: {}", name, e.what());
        }
    }
}

void Storage2::scheduleRetry() {
    // Consecutive failures wait RETRY_FIRST, then twice that, then four times, up to RETRY_MAX. A
    // successful write resets the delay to zero, which starts the series again.
    retryDelay_ = retryDelay_.count() == 0 ? RETRY_FIRST : std::min(retryDelay_ * 2, RETRY_MAX);
    // Gives this retry its own number; a later schedule or retryFailedSavesNow raises the counter,
    // and the older timer then finds a mismatch and does nothing.
    const std::uint32_t token = ++retryToken_;
    retryPending_ = true;
    engine::Log::warn(TAG, "store {}: save failed; retrying in {} s", name, retryDelay_.count() / 1000.0);
    std::weak_ptr<Tasks> alive = tasks_;
    MainThread::runAfter(retryDelay_, [this, alive = std::move(alive), token] {
        // The lock is tested first because the action may run after the store is gone, when
        // retryToken_ can no longer be read.
        if (!alive.lock() || token != retryToken_)
            return;
        retryPending_ = false;
        // If another save is running by then, commit just marks a follow-up, so a retry does not
        // overlap it.
        if (commitEnabled && inited)
            commit();
    });
}

void Storage2::retryFailedSavesNow() {
    for (Storage2* store : liveStores()) {
        if (!store->retryPending_)
            continue;
        // Disarms the timer already queued, so it does not commit a second time later.
        ++store->retryToken_;
        store->retryPending_ = false;
        if (store->commitEnabled && store->inited)
            store->commit();
    }
}

// The flags fall in completions that run on the main thread, so a caller waiting for false must
// let those completions run.
bool Storage2::anySaveInFlight() {
    return std::any_of(liveStores().begin(), liveStores().end(),
                       [](const Storage2* s) { return s->inCommit || s->needsToCommit; });
}

std::vector<std::string> Storage2::failingStores() {
    std::vector<std::string> names;
    for (const Storage2* store : liveStores())
        if (store->saveFailing_)
            names.push_back(store->name);
    return names;
}

// [SECTION] Background work

void Storage2::runOnMainThread(Callback action) {
    std::weak_ptr<Tasks> alive = tasks_;
    // The action is shared because MainThread::run takes its argument by value and drops it when
    // no queue is bound; this second handle lets the action be parked instead.
    auto shared = std::make_shared<Callback>(std::move(action));
    const bool queued = MainThread::run([alive, shared] {
        if (alive.lock() && *shared)
            std::exchange(*shared, nullptr)();
    });
    if (!queued) {
        // Workers park results while the main thread may be collecting them, hence the lock.
        std::lock_guard lock(tasks_->parkedMutex);
        tasks_->parked.push_back([shared] {
            if (*shared)
                std::exchange(*shared, nullptr)();
        });
    }
}

void Storage2::runParkedResults() {
    std::vector<Callback> parked;
    {
        std::lock_guard lock(tasks_->parkedMutex);
        // Takes the list out under the lock and runs it afterwards, because an action may call
        // commit, which enters this method again and would block on the same mutex.
        parked.swap(tasks_->parked);
    }
    if (!parked.empty())
        engine::Log::warn(TAG, "store {}: {} result(s) arrived with no main-thread queue; handled now", name,
                          parked.size());
    for (const Callback& action : parked)
        action();
}

void Storage2::startTask(std::function<void()> work) {
    std::shared_ptr<Tasks> tasks = tasks_;
    {
        std::lock_guard lock(tasks->mutex);
        // Counted before the task is handed over; otherwise a destructor could see zero and finish
        // while the task had not started yet.
        ++tasks->running;
    }
    // The task holds the shared state, not the store: the destructor waits for the count to fall.
    BGTask::Run([tasks, work = std::move(work)] {
        // A destructor lowers the count, so it falls even when work throws and waitForTasks is not
        // left blocked.
        struct Done {
            Tasks& tasks;
            ~Done() {
                std::lock_guard lock(tasks.mutex);
                if (--tasks.running == 0)
                    tasks.idle.notify_all();
            }
        } done{*tasks};
        work();
    });
}

// Collects everything the save needs on the calling thread, then starts the background part.
// commit and forceCommit pass a null user, so cloudOnly is false for them.
void Storage2::saveData(const UserInfo* user, bool /*forced*/, bool /*resolve*/, std::int32_t index,
                        SaveCompletion completion) {
    SaveJob job;
    deepCopyDict(data, job.copy);
    // The hook receives the copy as well as the live data, so it can adjust what is saved without
    // changing what the store holds in memory.
    onDataPreCommit(job.copy, data);
    job.user = copyOf(user);
    job.doEncrypt = doEncrypt;
    job.pass = pass;
    if (doEncrypt && pass)
        job.password = getPassword(user, pass, false);
    job.previous = serializedData;
    job.cloudOnly = user != nullptr && isCloudSyncAvailable && hasCloudOnlyUserData;
    job.toPrefs = saveInPrefs;
    job.legacy = isLegacyRW;
    job.mediumName = getName(user, prefsName, false);
    job.filePath = path + job.mediumName;
    job.index = index;
    job.completion = std::move(completion);

    startTask([this, job = std::move(job)]() mutable { runSave(job); });
}

// Runs in a background task: serialise, encrypt, compare with the previous text, then store. Each
// outcome leads to one result posted to the main thread. There applySerialized comes before the
// completion, because the completion may start the next commit, which copies serializedData as its
// previous text.
void Storage2::runSave(SaveJob& job) {
    const std::int32_t index = job.index;
    SaveCompletion completion = job.completion;
    // For text that could not be produced: clearing serializedData makes the next successful save
    // write. onWriteResult is not involved, so this path schedules no retry and does not call the
    // save problem listener.
    const auto fail = [&] {
        runOnMainThread([this, index, completion] {
            applySerialized(index, std::nullopt);
            if (completion)
                completion(std::nullopt, false);
        });
    };

    std::optional<std::string> text;
    try {
        text = StoreCodec::toJson(job.copy);
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "store {}: cannot serialise: {}", name, e.what());
    }
    // Called on the worker thread, also when serialising failed, so an override must accept empty
    // text.
    onPreEncryptDataWorkerThread(pointerTo(job.user), text, job.doEncrypt, job.pass, index);
    if (!text) {
        fail();
        return;
    }
    if (job.password) {
        try {
            text = StringCipher::Encrypt(*text, *job.password);
        } catch (const std::exception& e) {
            engine::Log::error(TAG, "store {}: cannot encrypt: {}", name, e.what());
            fail();
            return;
        }
    }
    if (job.cloudOnly) {
        // Both sides are in stored form, encrypted if a password is used, so the flag tells the
        // completion whether that form differs from the previous one.
        const bool changed = text != job.previous;
        runOnMainThread([this, index, completion, text, changed] {
            applySerialized(index, text);
            if (completion)
                completion(text, changed);
        });
        return;
    }
    // Nothing to write: the completion gets the text with false, and neither serializedData nor
    // the retry state is touched.
    if (text == job.previous) {
        runOnMainThread([completion, text] {
            if (completion)
                completion(text, false);
        });
        return;
    }
    if (job.toPrefs) {
        // The preferences table is used on the main thread, so only serialising and encrypting
        // happened in the task.
        runOnMainThread([this, index, completion, text, mediumName = job.mediumName] {
            engine::PlayerPrefs* prefs = environment().prefs;
            bool written = false;
            if (prefs) {
                prefs->setString(mediumName, *text);
                written = prefs->save();
            } else {
                engine::Log::error(TAG, "store {}: no preferences table to save to", name);
            }
            applySerialized(index, written ? text : std::nullopt);
            onWriteResult(written);
            if (completion)
                completion(written ? text : std::nullopt, written);
        });
        return;
    }

    bool written = false;
    bool superseded = false;
    {
        std::lock_guard lock(tasks_->writeMutex);
        // With two saves in progress, save 7 may take the lock before save 6. Once 7 is written, 6
        // finds lastWritten at 7 and skips its write.
        if (tasks_->anyWritten && precedes(index, tasks_->lastWritten)) {
            superseded = true;
        } else {
            BGTask::saveStorage(job.filePath, *text, job.legacy, name, [&](bool ok) { written = ok; });
            // Recorded only on success, so a failed newer write does not stop an older save from
            // storing its text.
            if (written) {
                tasks_->anyWritten = true;
                tasks_->lastWritten = index;
            }
        }
    }
    runOnMainThread([this, index, completion, text, written, superseded] {
        // serializedData is left alone here, because it must describe the newer save that holds
        // the file.
        if (superseded) {
            // A save started later has already replaced the file.
            if (completion)
                completion(text, false);
            return;
        }
        // A failed write is never reported as written; with serializedData cleared the next commit (or the
        // retry) writes again.
        applySerialized(index, written ? text : std::nullopt);
        onWriteResult(written);
        if (completion)
            completion(written ? text : std::nullopt, written);
    });
}

// [SECTION] Loading

void Storage2::init(Callback callback) {
    loadStorageData(nullptr, [this, callback = std::move(callback)] {
        // Set before the callback, so the callback may already commit; the new-data listener has
        // run by this point.
        inited = true;
        if (callback)
            callback();
    });
}

// Ends in the callback on every path, sometimes before this method returns: for cloud-only data
// and for a missing preferences entry. Text found is decoded in a background task and finishLoad
// applies it on the main thread.
void Storage2::loadStorageData(const UserInfo* user, Callback callback) {
    hasSetData = false;
    // Identifies this load; a later load or setData raises the counter and thereby makes this
    // result stale.
    const std::uint32_t generation = ++loadGeneration_;
    if (user && isCloudSyncAvailable && hasCloudOnlyUserData) {
        // The user's data has no local copy; the cloud layer delivers it.
        inDataLoad = false;
        data = Dict::object();
        if (callback)
            callback();
        return;
    }
    inDataLoad = true;
    const std::string mediumName = getName(user, prefsName, false);
    const std::optional<std::string> password =
        doEncrypt && pass ? getPassword(user, pass, false) : std::optional<std::string>();
    std::optional<UserInfo> userCopy = copyOf(user);

    if (saveInPrefs) {
        engine::PlayerPrefs* prefs = environment().prefs;
        if (!prefs)
            engine::Log::error(TAG, "store {}: no preferences table to load from", name);
        if (!prefs || !prefs->hasKey(mediumName)) {
            // A missing entry is a normal first start, not an error: the store begins with an
            // empty dictionary.
            finishLoad(generation, userCopy, std::nullopt, std::nullopt, callback);
            return;
        }
        std::string text = prefs->getString(mediumName);
        startTask([this, generation, userCopy, text, password, callback, mediumName] {
            std::string reason;
            std::optional<Dict> dict = decodeText(text, password, reason);
            runOnMainThread([this, generation, userCopy, text, dict, callback, mediumName, reason] {
                // A stale load must not put anything aside, since the store's data has been
                // replaced in the meantime.
                if (!dict && generation == loadGeneration_) {
                    // Kept beside the entry, which the next save replaces.
                    engine::Log::warn(TAG, "store {}: stored entry unreadable ({}); kept aside", name, reason);
                    if (engine::PlayerPrefs* table = environment().prefs) {
                        table->setString(mediumName + ".bad", text);
                        table->save();
                    }
                }
                finishLoad(generation, userCopy, text, dict, callback);
            });
        });
        return;
    }

    const std::string filePath = path + mediumName;
    const bool legacy = isLegacyRW;
    startTask([this, generation, userCopy, password, callback, filePath, legacy] {
        // Runs before the read, on the worker, to clear temporaries for this path.
        engine::AtomicFile::removeStaleTemporaries(filePath);
        std::optional<std::string> text;
        BGTask::readStorage(filePath, legacy, name, [&](std::optional<std::string> read) { text = std::move(read); });
        struct stat st {};
        // Separates a missing file, which is normal and gives an empty store, from one that exists
        // but could not be read or decoded. lstat does not follow links, so a link with no target
        // counts as existing.
        const bool exists = ::lstat(filePath.c_str(), &st) == 0;
        std::optional<Dict> dict;
        std::string reason = "cannot read the file";
        if (text)
            dict = decodeText(*text, password, reason);
        if (exists && !dict) {
            std::string error;
            // The unreadable file is moved out of the way before the load completes, because the
            // next save writes to the same path.
            const std::string aside = engine::AtomicFile::keepAside(filePath, &error);
            if (aside.empty())
                engine::Log::error(TAG, "store {}: stored file unreadable ({}) and {}", name, reason, error);
            else
                engine::Log::warn(TAG, "store {}: stored file unreadable ({}); kept aside as {}", name, reason,
                                  aside.substr(filePath.size()));
        }
        runOnMainThread([this, generation, userCopy, text, dict, callback] {
            finishLoad(generation, userCopy, text, dict, callback);
        });
    });
}

void Storage2::finishLoad(std::uint32_t loadGeneration, const std::optional<UserInfo>& user,
                          std::optional<std::string> text, std::optional<Dict> dict, const Callback& callback) {
    // setData or a newer load has replaced the data since this load started; its result would undo
    // that, so only the caller's continuation runs.
    if (loadGeneration == loadGeneration_) {
        // Text that did not decode is not remembered, so a later commit cannot match it and skip
        // the write.
        if (dict) {
            serializedData = std::move(text);
        } else {
            serializedData.reset();
            dict = Dict::object();
        }
        // Save results older than the latest save started before this point are now ignored and
        // cannot replace the text just loaded.
        serializedIndex_ = commitIndex;
        // The flag and data are set before the hook runs, because its listener reads through get,
        // which returns defaults while inDataLoad is true.
        inDataLoad = false;
        hasSetData = true;
        data = std::move(*dict);
        onNewDataLoaded(pointerTo(user));
    }
    if (callback)
        callback();
}

// Decodes text without changing the store. decryptUser, when given, supplies the password instead
// of user, and getPassword is told so by its last argument. Missing text, a failing password
// lookup and undecodable text all give an empty result.
std::optional<Storage2::Dict> Storage2::decryptData(const UserInfo* user, const std::optional<std::string>& text,
                                                    const UserInfo* decryptUser) const {
    if (!text)
        return std::nullopt;
    std::optional<std::string> password;
    if (doEncrypt && pass) {
        try {
            password = getPassword(decryptUser ? decryptUser : user, pass, decryptUser != nullptr);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        // Encryption is configured here, so a missing password ends the attempt instead of
        // decoding the text as if it were plain.
        if (!password)
            return std::nullopt;
    }
    std::string reason;
    return decodeText(*text, password, reason);
}

// [SECTION] Default hooks

bool Storage2::canLoadData() {
    // A load replaces data, so it has to wait until running and requested saves are done.
    return !inCommit && !needsToCommit && !inDataLoad;
}

void Storage2::onPreEncryptDataWorkerThread(const UserInfo*, const std::optional<std::string>&, bool,
                                            const std::optional<std::string>&, std::int32_t) {}

void Storage2::onNewDataLoaded(const UserInfo*) {
    // The old value is restored at the end, so a nested call, such as a listener that calls
    // setData, does not end the exemption of the outer one.
    const bool previous = postponeCheckInit;
    postponeCheckInit = true;
    if (onNewDataLoadedCB) {
        // A failing listener must not stop the load from completing (init would never finish).
        try {
            onNewDataLoadedCB(*this);
        } catch (const std::exception& e) {
            engine::Log::error(TAG, "store {}: new-data listener failed: {}", name, e.what());
        } catch (...) {
            engine::Log::error(TAG, "store {}: new-data listener failed", name);
        }
    }
    postponeCheckInit = previous;
}

// The live data is not passed on to the listener, which can therefore change the saved copy alone;
// an override of this hook sees both.
void Storage2::onDataPreCommit(Dict& copy, Dict&) {
    if (onDataPreCommitCB)
        onDataPreCommitCB(copy);
}

// By default user and the flag are ignored, so all users share one entry; an override can give
// each user a separate name.
std::string Storage2::getName(const UserInfo*, const std::string& baseName, bool) const {
    return baseName;
}

// An override may derive a password per user. saveData, loadStorageData and decryptData all ask
// here, so it must give the same answer for the same user, or stored text cannot be decoded again.
std::optional<std::string> Storage2::getPassword(const UserInfo*, const std::optional<std::string>& password,
                                                 bool) const {
    return password;
}

} // namespace grove
