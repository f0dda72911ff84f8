// Index:
// [SECTION] Helpers
// [SECTION] Construction
// [SECTION] Names and passwords
// [SECTION] Changing the user
// [SECTION] Receiving copies
// [SECTION] Merging copies
// [SECTION] Saving and uploading
// [SECTION] Mirroring to providers
// [SECTION] Events
// [SECTION] Merge helpers
#include "storage/CloudStorage2.h"

#include "engine/fs/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "storage/BGTask.h"
#include "storage/MainThread.h"
#include "storage/StoreCodec.h"
#include "storage/StringCipher.h"

#include <algorithm>

namespace grove {

// [SECTION] Helpers

namespace {

constexpr const char* TAG = "CloudStorage2";

// Runs an owner's callback and turns an exception into a log line, so the steps after the call
// still run. Without it, a throwing listener could leave a merge or user change half done, for
// example with inConflict or postponeCheckInit still set.
template <class F> void guardedCall(const std::string& store, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "store {}: {} failed: {}", store, what, e.what());
    } catch (...) {
        engine::Log::error(TAG, "store {}: {} failed", store, what);
    }
}

// Gives null for an empty optional. Otherwise the pointer refers into the optional itself, so it
// is valid just while that optional lives and is not reassigned. Callers use it for the length of
// one call.
const UserInfo* ptr(const std::optional<UserInfo>& user) {
    return user ? &*user : nullptr;
}

// A stamp of a timed value; anything that is not a number counts as no stamp.
std::int32_t stampOf(const Storage2::Dict& dict, const std::string& key) {
    if (!dict.is_object())
        return 0;
    const auto it = dict.find(Storage2::timedKey(key));
    if (it == dict.end() || !it->is_number())
        return 0;
    return Storage2::toInt(*it);
}

} // namespace

// What the worker needs to mirror one save to one provider. An empty password means the text is
// passed on as it is; current is the text the provider held when the save began and lets an
// unchanged mirror be skipped.
struct CloudStorage2::ProviderCopy {
    BaseStorageProvider* provider = nullptr;
    std::optional<std::string> password;
    std::optional<std::string> current;
};

// The provider copies of one save, taken on the main thread before its background task starts.
struct CloudStorage2::MirrorJob {
    // The commit index of the save, by which the background task finds its own job in mirrorJobs_.
    std::int32_t index = 0;
    std::vector<ProviderCopy> copies;
};

// [SECTION] Construction

CloudStorage2::CloudStorage2(std::string name, std::optional<std::string> pass, bool isLegacyRW, CloudCore& core,
                             OnDataUpdated onDataUpdated, OnHasConflict onHasConflictCB,
                             OnInitialDataLoad onInitialDataLoad, Providers providers)
    : Storage2(std::move(name), std::move(pass), isLegacyRW), gLib(core.getSavedGames()),
      onDataUpdated(std::move(onDataUpdated)), onHasConflictCB(std::move(onHasConflictCB)),
      onInitialDataLoad(std::move(onInitialDataLoad)), providers(std::move(providers)), core_(core) {
    std::weak_ptr<char> alive = alive_;
    for (auto& provider : this->providers) {
        if (!provider)
            continue;
        provider->init(
            core,
            [this, alive](const std::optional<std::string>& text, const std::optional<UserInfo>& user) {
                if (alive.lock())
                    onProviderData(text, user);
            },
            getName());
    }
    // The game services keep these listeners for good; they do nothing once the store is gone.
    gLib.setSavedGameCB(
        getName(),
        [this, alive](StorageData sd) {
            if (!alive.lock())
                return;
            std::optional<std::string> text;
            // An empty string is treated as no copy at all, so a successful answer without text
            // takes the hand-over or empty-store path in onStorageData instead of being decoded.
            if (!sd.sData.empty())
                text = std::move(sd.sData);
            onStorageData(text, sd.isOK, sd.userId, sd.index, std::nullopt, true);
        },
        [this, alive](std::vector<std::string> versions, std::string userId) {
            if (alive.lock())
                onConflict(ConflictData(std::move(versions), std::nullopt), true, userId);
        });
}

CloudStorage2::~CloudStorage2() {
    // Save tasks call onPreEncryptDataWorkerThread, which belongs to this class.
    waitForTasks();
}

// The action is dropped silently if the store is gone when the time is up. There is no way to
// cancel it otherwise, so each caller captures a counter or tests the state again and gives up
// when that has changed.
void CloudStorage2::after(float seconds, Callback action) {
    std::weak_ptr<char> alive = alive_;
    core_.waitForSeconds(seconds, [alive, action = std::move(action)] {
        if (alive.lock())
            action();
    });
}

// [SECTION] Names and passwords

std::string CloudStorage2::userSuffix(const std::string& userId) {
    // Separators become underscores and semicolons vanish, so "a/b;c" gives "_ua_bc". The length
    // limit is checked on the cleaned bytes, after the removals, and does not count the "_u"
    // prefix.
    std::string cleaned;
    cleaned.reserve(userId.size());
    for (const char c : userId) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            throw StorageError(std::string(INVALID_USER_ID) + "control character");
        if (c == '/' || c == '\\' || c == ':')
            cleaned.push_back('_');
        else if (c != ';')
            cleaned.push_back(c);
    }
    if (cleaned.size() > MAX_USER_ID_BYTES)
        throw StorageError(std::string(INVALID_USER_ID) + "longer than " + std::to_string(MAX_USER_ID_BYTES) +
                           " bytes");
    return "_u" + cleaned;
}

std::string CloudStorage2::getName(const UserInfo* user, const std::string& baseName, bool force) const {
    if (user && (force || isLegacyRW || isCloudSyncAvailable))
        return baseName + userSuffix(user->id);
    return baseName;
}

// Drops the first k characters of the password and appends the last k of the user id, where k is
// PASS_LEN or the id's length if that is smaller. With k = 2, "secret" and "player42" give
// "cret42", so the length is kept. A password shorter than k is replaced entirely by the id's
// tail. With force set, the store's own mode is ignored, which is how provider copies get their
// password.
std::optional<std::string> CloudStorage2::getPassword(const UserInfo* user, const std::optional<std::string>& password,
                                                      bool force) const {
    if (!user || !password)
        return password;
    if (!force && (hasCloudOnlyUserData || (!isLegacyRW && !isCloudSyncAvailable)))
        return password;
    const std::string& id = user->id;
    const std::size_t k = std::min<std::size_t>(PASS_LEN, id.size());
    return password->substr(std::min(k, password->size())) + id.substr(id.size() - k);
}

// Two absent users are the same user; an absent and a present one are not. This lets the
// signed-out state pass through the same checks as a signed-in one.
bool CloudStorage2::isSameUser(const UserInfo* user, const std::optional<std::string>& userId) {
    if (!user || !userId)
        return !user && !userId;
    return user->id == *userId;
}

// [SECTION] Changing the user

void CloudStorage2::setUser(const std::optional<UserInfo>& user) {
    if (user)
        userSuffix(user->id); // refuses ids that cannot name a file before anything changes
    const std::optional<std::string> id = user ? std::optional(user->id) : std::nullopt;
    // Asking for the current user again also cancels a change that was waiting, so going from A to
    // B and back to A during a change ends at A with no further reload.
    if (hasInitialUserSet && isSameUser(currentUser, id)) {
        newUser.reset();
        newUserSet = false;
        return;
    }
    // Just the latest request is remembered during a change. The separate flag is needed because
    // the waiting request may be a sign-out, which is an empty newUser. checkInNewUserOrNotSame
    // picks it up at the next callback.
    if (inUserChange) {
        newUser = user;
        newUserSet = true;
        return;
    }
    // In this mode getName and an unforced getPassword do not depend on the user, so the same
    // local copy stays in use. Nothing is reloaded and no listener is called.
    if (hasInitialUserSet && !isLegacyRW && !isCloudSyncAvailable) {
        currentUser = user;
        for (auto& provider : providers)
            if (provider)
                provider->setMainUser(user, false);
        return;
    }

    oldData.reset();
    // Moving these counters on makes timers, uploads and merges started for the previous user
    // recognise that they are stale. The remembered texts go too, since comparing one user's saved
    // text with another's cloud text would give a wrong upload decision.
    ++onDataNotReceivedRetryIndex;
    onDataNotReceivedReloadSeconds = DEFAULT_RELOAD_SECONDS;
    ++setUserTimeoutIndex;
    ++userGeneration_;
    cloudText_.reset();
    lastSavedText_.reset();
    handOverDevice_.reset();
    commitAfterMerge_ = false;

    // Device data goes to the first signed-in user. The device copy is marked only once the user's
    // copy holding it has been saved, so a kill in between leaves it to be handed over again.
    if ((isLegacyRW || isCloudSyncAvailable) && !currentUser && user && hasSetData &&
        !(data.contains(PREF_MIGRATED) && data[PREF_MIGRATED].is_boolean() && data[PREF_MIGRATED].get<bool>())) {
        // A deep copy, so that setting the mark and later merging do not alter the device data
        // still held in data, which is about to be replaced by the user's own load.
        Dict handed;
        deepCopyDict(data, handed);
        handed[PREF_MIGRATED] = true;
        oldData = std::move(handed);
    }

    pendingConflicts.reset();
    hasInitialUserSet = true;
    inUserChange = true;
    receivedFirstDataForUser = false;
    inConflict = false;
    inCommit = false;
    needsToCommit = false;
    currentUser = user;

    if (isCloudSyncAvailable) {
        loadStorageData(ptr(currentUser), [this, user] {
            // The load may finish after another change was requested. In that case the check
            // itself has already started that change and this one must stop here.
            if (!checkInNewUserOrNotSame(user, userId()))
                return;
            setUserStep2(user);
        });
    } else {
        setUserStep2(user);
    }
}

// With cloud sync and a user, inUserChange stays set until the first answer or the time limit, so
// further setUser calls wait. An early event is sent if local data exists and no initial-data
// listener is waiting. In the other case there is nothing to wait for and the change ends at once.
void CloudStorage2::setUserStep2(const std::optional<UserInfo>& user) {
    if (isCloudSyncAvailable && user) {
        if (!onInitialDataLoad && hasSetData && onDataUpdated)
            guardedCall(getName(), "data-updated listener", [&] { onDataUpdated(*this, true); });
        setUserChangeFirstDataRequestTimeout(user);
    } else {
        sendDataUpdatedEventFromUserChanged();
    }
    for (auto& provider : providers)
        if (provider)
            provider->setMainUser(user, true);
}

// More than a test: if a user change is waiting, it is started from here and the result is false.
// Callers must return at once on false, because currentUser and the counters may have been
// replaced. inUserChange is cleared first; otherwise setUser would just queue the same request
// again.
bool CloudStorage2::checkInNewUserOrNotSame(const std::optional<UserInfo>& user, const std::optional<std::string>& id) {
    if (newUserSet) {
        inUserChange = false;
        std::optional<UserInfo> waiting = std::move(newUser);
        newUser.reset();
        newUserSet = false;
        setUser(waiting);
        return false;
    }
    return isSameUser(user, id);
}

// Repeats the request every FIRST_DATA_REQUEST_SECONDS until something moves setUserTimeoutIndex
// on: a cloud answer, the start of a merge or another user. Each round takes a new index, so no
// more than one chain of timers stays live.
void CloudStorage2::setUserChangeFirstDataRequestTimeout(const std::optional<UserInfo>& user) {
    const std::int32_t index = ++setUserTimeoutIndex;
    gLib.loadStorageData(getName(), user ? user->id : std::string(), isLegacyRW, false);
    after(FIRST_DATA_REQUEST_SECONDS, [this, user, index] {
        if (!checkInNewUserOrNotSame(user, userId()) || setUserTimeoutIndex != index)
            return;
        // Start-up goes on with the local data; the request keeps being repeated.
        if (onInitialDataLoad)
            sendDataUpdatedEventFromUserChanged();
        setUserChangeFirstDataRequestTimeout(user);
    });
}

// receivedFirstDataForUser keeps this false until a copy or an empty answer has been handled for
// the current user. Until then the first-request timer and the retries do the asking.
bool CloudStorage2::canLoadData() {
    return Storage2::canLoadData() && !inUserChange && !inConflict && receivedFirstDataForUser &&
           isCloudSyncAvailable && currentUser.has_value();
}

void CloudStorage2::loadStorageData(const UserInfo*, Callback callback) {
    if (!isCloudSyncAvailable || hasInitialUserSet) {
        Storage2::loadStorageData(ptr(currentUser), std::move(callback));
        return;
    }
    // Before the first setUser nothing is loaded: the user is not known yet.
    if (callback)
        callback();
}

void CloudStorage2::onResume() {
    if (!canLoadData())
        return;
    // The state is tested again after the delay, since a merge, a user change or a sign-out may
    // have begun meanwhile; currentUser is read below and must still be set.
    after(RESUME_RELOAD_SECONDS, [this] {
        // The reload's copy is merged and saved; a text the cloud has not confirmed is uploaded then.
        if (canLoadData())
            gLib.loadStorageData(getName(), currentUser->id, isLegacyRW, true);
    });
}

// [SECTION] Receiving copies

void CloudStorage2::onStorageData(const std::optional<std::string>& text, bool ok, const std::optional<std::string>& id,
                                  std::int32_t dataIndex, const std::optional<UserInfo>& decryptUser,
                                  bool updateTimers) {
    if (!checkInNewUserOrNotSame(currentUser, id))
        return;
    // A provider's copy comes with updateTimers false and so does not stop the cloud requests
    // still under way. A cloud answer does, even a failed one, which schedules its own retry
    // further down.
    if (updateTimers) {
        ++setUserTimeoutIndex;
        ++onDataNotReceivedRetryIndex;
    }
    currentDataIndex = dataIndex;
    // cloudText_ must describe just what the cloud holds, since saves are compared with it to
    // decide on an upload. Provider texts are therefore merged but not remembered here.
    const bool fromCloud = updateTimers && !decryptUser;

    if (ok && text) {
        if (fromCloud)
            cloudText_ = text;
        // The user's copy wins over device data; the device copy stays unmarked and readable.
        oldData.reset();
        onConflict(ConflictData(*text, decryptUser), false, id);
        return;
    }
    // A successful answer with no text means there is no copy yet. Forgetting cloudText_ makes the
    // next saved text count as different, so it is uploaded.
    if (ok) {
        if (fromCloud)
            cloudText_.reset();
        bool newData = false;
        bool handedOver = false;
        if (oldData) {
            Dict device = std::move(*oldData);
            oldData.reset();
            handOverDevice_ = device;
            // Saves numbered up to this index may have begun before the device data was taken
            // over. With commitIndex at 7, the end of save 7 does not mark the device copy, while
            // that of save 8 does, because 8 - 7 > 0.
            handOverAfterIndex_ = commitIndex;
            handedOver = true;
            if (hasSetData && !data.empty()) {
                // The user already has a local copy (never uploaded): merge rather than replace it.
                const bool previous = postponeCheckInit;
                postponeCheckInit = true;
                if (onHasConflictCB)
                    guardedCall(getName(), "merge callback", [&] { onHasConflictCB(*this, device); });
                postponeCheckInit = previous;
            } else {
                setData(ptr(currentUser), std::move(device));
            }
            newData = true;
        } else if (!hasSetData) {
            setData(ptr(currentUser), Dict::object());
            newData = true;
        }
        sendDataUpdatedEventFromDataResult(currentUser, newData);
        // The hand-over is saved at once; the device copy is marked when that save has succeeded.
        if (handedOver && inited && isSameUser(currentUser, id))
            commit();
        return;
    }
    // The request failed. The user change still ends, with local data or an empty dictionary, so
    // the game can go on offline. receivedFirstDataForUser stays false, so the retry below is
    // scheduled and unforced saves are not uploaded yet.
    if (inUserChange) {
        if (!hasSetData)
            setData(ptr(currentUser), Dict::object());
        sendDataUpdatedEventFromUserChanged();
    }
    if (!receivedFirstDataForUser)
        scheduleReload(id);
}

// Each failure multiplies the next delay by RELOAD_GROWTH; setUser puts it back to
// DEFAULT_RELOAD_SECONDS. A reload whose index has been overtaken by a newer answer or a merge
// does nothing.
void CloudStorage2::scheduleReload(const std::optional<std::string>& id) {
    const std::int32_t index = onDataNotReceivedRetryIndex;
    const float delay = onDataNotReceivedReloadSeconds;
    onDataNotReceivedReloadSeconds *= RELOAD_GROWTH;
    after(delay, [this, index, id] {
        if (!checkInNewUserOrNotSame(currentUser, id) || index != onDataNotReceivedRetryIndex)
            return;
        gLib.loadStorageData(getName(), id.value_or(std::string()), isLegacyRW, false);
    });
}

void CloudStorage2::onProviderData(const std::optional<std::string>& text,
                                   const std::optional<UserInfo>& providerUser) {
    if (!hasInitialUserSet)
        return;
    // The current user and index are passed, so provider text is merged into whichever user is set
    // now and leaves currentDataIndex as it was. providerUser serves just to choose the password.
    onStorageData(text, true, userId(), currentDataIndex, providerUser, false);
}

// [SECTION] Merging copies

void CloudStorage2::onConflict(ConflictData container, bool realConflict, const std::optional<std::string>& id) {
    if (!checkInNewUserOrNotSame(currentUser, id))
        return;
    // One merge runs at a time, because each spans a background decode and often a save. Copies
    // arriving meanwhile are queued and taken up by checkHasPendingConflicts; hasRealConflicts
    // remembers that one of them has to be resolved with the cloud.
    if (inConflict) {
        if (!pendingConflicts)
            pendingConflicts = std::make_unique<PendingConflicts>();
        pendingConflicts->conflicts.push_back(std::move(container));
        if (realConflict)
            pendingConflicts->hasRealConflicts = true;
        return;
    }
    inConflict = true;
    ++setUserTimeoutIndex;
    ++onDataNotReceivedRetryIndex;
    std::optional<UserInfo> user = currentUser;
    const std::uint32_t generation = userGeneration_;

    // The password is worked out here; the background task touches nothing of the store.
    std::optional<std::string> password;
    if (doEncrypt && pass) {
        const UserInfo* decryptUser = container.cryptUser ? &*container.cryptUser : ptr(user);
        password = getPassword(decryptUser, pass, container.cryptUser.has_value());
    }
    std::weak_ptr<char> alive = alive_;
    BGTask::Run([this, alive, texts = std::move(container.dataList), password, user, generation, realConflict] {
        std::vector<Dict> dicts;
        for (const auto& text : texts) {
            try {
                dicts.push_back(StoreCodec::decode(text, password));
            } catch (const std::exception&) {
                // A copy that cannot be read is dropped; the others are still merged.
            }
        }
        if (dicts.size() < texts.size())
            engine::Log::warn(TAG, "dropped {} unreadable cloud copies", texts.size() - dicts.size());
        MainThread::run([this, alive, dicts = std::move(dicts), user, generation, realConflict]() mutable {
            if (!alive.lock())
                return;
            // If the generation has moved on, setUser has already cleared inConflict and a merge
            // for the new user may have set it again, so it must be left alone. With the same
            // generation the flag still belongs to this merge and has to be released here.
            if (!checkInNewUserOrNotSame(user, userId())) {
                if (generation == userGeneration_)
                    inConflict = false;
                return;
            }
            // No copy could be read, so the local data stands. The merge still has to be finished,
            // or inConflict would block later copies and unforced saves.
            if (dicts.empty()) {
                onFinishConflictCheck(user, false);
                return;
            }
            onConflictStep2(user, std::move(dicts), realConflict);
        });
    });
}

void CloudStorage2::onConflictStep2(const std::optional<UserInfo>& user, std::vector<Dict> dicts, bool realConflict) {
    // Without local data the first copy is taken as it is. If it is the sole one, nothing was
    // combined and no save is forced. With three copies, the first becomes the data and the other
    // two are merged into it.
    if (!hasSetData) {
        setData(ptr(user), std::move(dicts.front()));
        if (dicts.size() == 1) {
            onFinishConflictCheck(user, true);
            return;
        }
        dicts.erase(dicts.begin());
    }
    for (auto& other : dicts) {
        postponeCheckInit = true;
        if (onHasConflictCB)
            guardedCall(getName(), "merge callback", [&] { onHasConflictCB(*this, other); });
        postponeCheckInit = false;
    }
    // Queued copies are merged before anything is saved, so one forced save covers the whole
    // series.
    if (checkHasPendingConflicts(user, realConflict))
        return;
    if (!inited) {
        onFinishConflictCheck(user, true);
        return;
    }
    // The forced save covers every commit asked for during the merge.
    commitAfterMerge_ = false;
    // The save must be forced because inConflict is still set and saveData would postpone an
    // ordinary one. Its completion reaches afterLocalSave, which ends the merge.
    forceCommit(realConflict);
}

bool CloudStorage2::checkHasPendingConflicts(const std::optional<UserInfo>& user, bool forceReal) {
    if (!pendingConflicts || pendingConflicts->conflicts.empty())
        return false;
    // Cleared so that onConflict starts the next copy instead of putting it back in the queue.
    // forceReal carries a real conflict from this round into the next, so it is not lost before
    // the final save.
    inConflict = false;
    ConflictData next = std::move(pendingConflicts->conflicts.front());
    pendingConflicts->conflicts.pop_front();
    onConflict(std::move(next), forceReal || pendingConflicts->hasRealConflicts,
               user ? std::optional(user->id) : std::nullopt);
    return true;
}

void CloudStorage2::onFinishConflictCheck(const std::optional<UserInfo>& user, bool newData) {
    if (checkHasPendingConflicts(user, false))
        return;
    inConflict = false;
    // Listeners hear of the merged data before the postponed commit runs, so changes they make are
    // included in it.
    sendDataUpdatedEventFromDataResult(user, newData);
    if (commitAfterMerge_) {
        commitAfterMerge_ = false;
        if (inited)
            commit();
    }
}

// [SECTION] Saving and uploading

bool CloudStorage2::hasPendingUpload() const {
    // An absent cloudText_ differs from any saved text, so a first save that the cloud has not
    // accepted counts as pending.
    return currentUser && isCloudSyncAvailable && lastSavedText_ && lastSavedText_ != cloudText_;
}

void CloudStorage2::saveData(const UserInfo*, bool forced, bool resolve, std::int32_t index,
                             SaveCompletion completion) {
    if (!forced && inConflict) {
        // Carried out when the merge ends; the save itself is complete as far as commit() knows.
        commitAfterMerge_ = true;
        if (completion)
            completion(std::nullopt, false);
        return;
    }
    // The job is queued before Storage2::saveData, since the background task looks for it by
    // index. Provider passwords use the provider's own crypt user and are forced, whatever the
    // store's mode.
    if (!providers.empty()) {
        auto job = std::make_unique<MirrorJob>();
        job->index = index;
        for (auto& provider : providers) {
            if (!provider || !provider->isAvailable())
                continue;
            ProviderCopy copy;
            copy.provider = provider.get();
            const std::optional<UserInfo> cryptUser = provider->getCryptUser();
            if (doEncrypt && pass)
                copy.password = getPassword(ptr(cryptUser), pass, true);
            copy.current = provider->getData();
            job->copies.push_back(std::move(copy));
        }
        if (!job->copies.empty()) {
            std::lock_guard lock(mirrorMutex_);
            mirrorJobs_.push_back(std::move(job));
        }
    }
    const std::uint32_t generation = userGeneration_;
    Storage2::saveData(ptr(currentUser), forced, resolve, index,
                       [this, forced, resolve, index, generation,
                        completion = std::move(completion)](const std::optional<std::string>& text, bool changed) {
                           // A save overtaken by a newer one is ignored entirely, its completion
                           // included. If just the user has changed, the completion is still
                           // called, but the cloud steps are skipped because they would apply to
                           // the new user.
                           if (hasWrongCommitIndex(index))
                               return;
                           if (generation == userGeneration_)
                               afterLocalSave(forced, resolve, index, text, changed);
                           // Local completion never waits for the cloud.
                           if (completion)
                               completion(text, changed);
                       });
}

void CloudStorage2::afterLocalSave(bool forced, bool resolve, std::int32_t index,
                                   const std::optional<std::string>& text, bool changed) {
    const bool cloudOnly = currentUser && isCloudSyncAvailable && hasCloudOnlyUserData;
    if (text) {
        lastSavedText_ = text;
        if (handOverDevice_ && !cloudOnly && index - handOverAfterIndex_ > 0)
            writeHandOverMark();
    }
    bool uploaded = false;
    // An ordinary save is uploaded once the user's first answer has been handled and if its text
    // differs from the cloud's. A forced save need not wait for that answer, and a resolving one
    // is sent even when the text is equal, because the conflict itself has to be settled.
    if (text && currentUser && isCloudSyncAvailable && (receivedFirstDataForUser || forced) &&
        (resolve || text != cloudText_)) {
        upload(*text, resolve);
        uploaded = true;
    }
    if (forced)
        onFinishConflictCheck(currentUser, uploaded || changed || resolve);
}

// The text is captured so that success records exactly what was sent. If A is being uploaded while
// B is saved, cloudText_ becomes A and hasPendingUpload still reports B. After a refusal
// cloudText_ is unchanged, so even a save of the same text tries again.
void CloudStorage2::upload(const std::string& text, bool resolve) {
    std::weak_ptr<char> alive = alive_;
    const std::uint32_t generation = userGeneration_;
    gLib.setStorageData(getName(), text, resolve, currentDataIndex, currentUser->id, isLegacyRW,
                        [this, alive, generation, text](bool ok) {
                            if (!alive.lock() || generation != userGeneration_)
                                return;
                            if (!ok) {
                                engine::Log::warn(TAG, "store {}: upload not accepted; kept for the next commit",
                                                  getName());
                                return;
                            }
                            cloudText_ = text;
                            // For cloud-only data the local save proves nothing, so the device
                            // copy is marked once the cloud has accepted the text.
                            if (handOverDevice_ && hasCloudOnlyUserData)
                                writeHandOverMark();
                        });
}

// Writes the handed-over data, with PREF_MIGRATED set, back under the name and password used
// without a user. A later sign-in then finds the mark and does not hand the data over again. The
// member is emptied first, so each hand-over is written at most once.
void CloudStorage2::writeHandOverMark() {
    Dict device = std::move(*handOverDevice_);
    handOverDevice_.reset();
    const std::optional<std::string> password = doEncrypt && pass ? getPassword(nullptr, pass, false) : std::nullopt;
    const std::string mediumName = getName(nullptr, prefsName, false);
    if (saveInPrefs) {
        engine::PlayerPrefs* prefs = environment().prefs;
        if (!prefs)
            return;
        try {
            prefs->setString(mediumName, StoreCodec::encode(device, password));
            prefs->save();
        } catch (const std::exception& e) {
            engine::Log::error(TAG, "store {}: cannot mark the device copy: {}", getName(), e.what());
        }
        return;
    }
    const std::string filePath = path + mediumName;
    const std::string storeName = getName();
    // The task captures copies and not the store, so it can finish even after the store has been
    // destroyed.
    BGTask::Run([device = std::move(device), password, filePath, storeName] {
        try {
            std::string error;
            if (!engine::AtomicFile::write(filePath, StoreCodec::encode(device, password), &error))
                engine::Log::error(TAG, "store {}: cannot mark the device copy: {}", storeName, error);
        } catch (const std::exception& e) {
            engine::Log::error(TAG, "store {}: cannot mark the device copy: {}", storeName, e.what());
        }
    });
}

// [SECTION] Mirroring to providers

void CloudStorage2::onPreEncryptDataWorkerThread(const UserInfo* user, const std::optional<std::string>& text, bool,
                                                 const std::optional<std::string>&, std::int32_t index) {
    std::unique_ptr<MirrorJob> job;
    {
        // The lock covers just finding and removing the job; encryption runs outside it, so the
        // main thread can queue the next save. The job is removed even when there is no text to
        // mirror.
        std::lock_guard lock(mirrorMutex_);
        auto it =
            std::find_if(mirrorJobs_.begin(), mirrorJobs_.end(), [&](const auto& j) { return j->index == index; });
        if (it == mirrorJobs_.end())
            return;
        job = std::move(*it);
        mirrorJobs_.erase(it);
    }
    if (!text)
        return;
    const std::optional<UserInfo> owner = user ? std::optional(*user) : std::nullopt;
    for (const auto& copy : job->copies) {
        std::string mirrored = *text;
        if (copy.password) {
            try {
                mirrored = StringCipher::Encrypt(*text, *copy.password);
            } catch (const std::exception&) {
                continue;
            }
        }
        // An absent current text equals nothing, so a provider without a copy gets one. Equal text
        // is not sent again.
        if (mirrored == copy.current)
            continue;
        BaseStorageProvider* provider = copy.provider;
        runOnMainThread([this, provider, index, owner, mirrored = std::move(mirrored)] {
            // Checked again on the main thread: the provider may have become unavailable, or a
            // newer save may have started, whose mirror would otherwise be overwritten by this
            // older text.
            if (provider->isAvailable() && !hasWrongCommitIndex(index))
                provider->setNewData(owner, mirrored);
        });
    }
}

// [SECTION] Events

void CloudStorage2::sendDataUpdatedEventFromUserChanged() {
    // Ends the change without setting receivedFirstDataForUser, because the cloud has not
    // necessarily answered: reloads and unforced uploads stay held back until it does.
    inUserChange = false;
    if (onInitialDataLoad)
        sendInitialDataLoadEvent();
    else if (onDataUpdated)
        guardedCall(getName(), "data-updated listener", [&] { onDataUpdated(*this, true); });
}

void CloudStorage2::sendDataUpdatedEventFromDataResult(const std::optional<UserInfo>& user, bool newData) {
    inUserChange = false;
    if (!checkInNewUserOrNotSame(user, userId()))
        return;
    receivedFirstDataForUser = true;
    if (onInitialDataLoad)
        sendInitialDataLoadEvent();
    else if (newData && onDataUpdated)
        guardedCall(getName(), "data-updated listener", [&] { onDataUpdated(*this, false); });
}

void CloudStorage2::sendInitialDataLoadEvent() {
    // Moved out and cleared before the call, so it fires once even if the listener causes another
    // event. From then on events go to onDataUpdated.
    OnInitialDataLoad cb = std::move(onInitialDataLoad);
    onInitialDataLoad = nullptr;
    if (cb)
        guardedCall(getName(), "initial-data listener", [&] { cb(*this); });
}

// [SECTION] Merge helpers

void CloudStorage2::mergeOther(const std::string& key, const Value& value) {
    // A stored null counts as missing; any other local value wins over the other copy's.
    if (get(key, Value()).is_null())
        set(key, value);
}

// The accepted state wins once either copy has it. With true, false and true merge to true; a
// false or non-boolean value from the other copy changes nothing.
void CloudStorage2::mergeBool(const std::string& key, const Value& value, bool acceptedState) {
    if (value.is_boolean() && value.get<bool>() == acceptedState)
        set(key, acceptedState);
}

void CloudStorage2::mergeBool(Dict& dict, const std::string& key, const Value& value, bool acceptedState) {
    if (value.is_boolean() && value.get<bool>() == acceptedState)
        dict[key] = acceptedState;
}

void CloudStorage2::mergeBiggerInt(const std::string& key, const Value& value) {
    // A missing value counts as 0, so 3 and 7 give 7, while a missing one and -5 give 0.
    const std::int32_t mine = get(key, std::int32_t{0});
    set(key, std::max(mine, toInt(value)));
}

void CloudStorage2::mergeBiggerInt(Dict& dict, const std::string& key, const Value& value) {
    const std::int32_t mine = toInt(dict, key, 0);
    dict[key] = std::max(mine, toInt(value));
}

void CloudStorage2::mergeBiggerLong(const std::string& key, const Value& value) {
    const std::int64_t mine = get(key, std::int64_t{0});
    set(key, std::max(mine, toLong(value)));
}

void CloudStorage2::mergeTimedValue(const std::string& key, const Dict& other) {
    if (!other.is_object() || !other.contains(key))
        return;
    const std::int32_t a = stampOf(data, key);
    const std::int32_t b = stampOf(other, key);
    // A stamped value wins just when strictly newer: 120 replaces 100, but equal stamps keep the
    // local value. An unstamped one is taken if the local value has no stamp either, so it cannot
    // replace a dated value.
    if (b >= 1 ? b > a : a == 0)
        setTimedValue(key, other[key]);
}

void CloudStorage2::mergeTimedValue(Dict& current, const std::string& key, const Dict& other) {
    if (!other.is_object() || !other.contains(key))
        return;
    const std::int32_t a = stampOf(current, key);
    const std::int32_t b = stampOf(other, key);
    if (b >= 1 ? b > a : a == 0)
        setTimedValue(current, key, other[key]);
}

} // namespace grove
