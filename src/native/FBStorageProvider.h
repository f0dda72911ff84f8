// A cloud store's extra copy on the maker's web service, for the player signed in with Facebook.
#pragma once

#include "native/FBTypes.h"
#include "native/LifeToken.h"
#include "native/NativeTypes.h"

#include "storage/BaseStorageProvider.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace grove {

class BaseCore;
class CloudCore;

// Main thread only; answers are parsed on a background task. Lifetimes: the core outlives the
// provider (the core owns the store that owns it); answers and timers for a gone provider do nothing.
class FBStorageProvider : public BaseStorageProvider {
public:
    static constexpr std::int32_t MAX_RESPONSE_ERROR_RETRIES = 5;
    static constexpr const char* STORAGE_PATH = "/fb_services/fb_storage.php";
    static constexpr float LOAD_RETRY_SECONDS = 60.0f;
    static constexpr float SAVE_RETRY_SECONDS = 10.0f;
    // Larger answers are bad answers: a copy is a store, never megabytes.
    static constexpr std::size_t MAX_ANSWER_BYTES = 4 * 1024 * 1024;

    // serviceUrl: scheme and host of the web service ("https://backend.example"); the path is fixed.
    FBStorageProvider(BaseCore& core, std::string serviceUrl);

    void init(CloudCore& cloudCore, DataCB onDataUpdated, const std::string& storeName) override;
    std::optional<std::string> getData() override { return sData; }
    bool isAvailable() override { return fbUser.has_value() && initialDataLoaded; }
    std::optional<UserInfo> getCryptUser() override { return fbUser; }
    void setNewData(const std::optional<UserInfo>& user, const std::string& data) override;
    void setMainUser(const std::optional<UserInfo>& user, bool hasDataChange) override;

    std::int32_t getLastDataVersion() const { return lastDataVersion; }
    const std::string& getAppId() const { return appId; }

private:
    struct Answer;
    void onLogin(const FBLoginData& login);
    void changeUser(const std::optional<std::string>& userId);
    std::string userId() const { return fbUser ? fbUser->id : std::string(); }
    void load();
    void save();
    void scheduleLoad();
    void scheduleSave();
    // Sends one form; the answer, parsed on a background task, comes back on the main thread unless
    // `stale` says a newer load, save or user has come since.
    void post(bool isSave, std::function<bool()> stale, std::function<void(std::shared_ptr<Answer>)> onAnswer);
    // Step 4 of a load: false when the answer is bad.
    bool takeLoadAnswer(Answer& answer);
    void badLoadAnswer();
    void badSaveAnswer();

    BaseCore& core;
    CloudCore* cloudCore_ = nullptr; // timers; set by init
    std::string serviceUrl_;
    std::optional<UserInfo> fbUser;
    std::string appId;
    bool initialDataLoaded = false;
    std::optional<std::string> sData;
    std::int32_t dataLoadIndex = 0;
    std::int32_t errorRetries = 0;
    std::int32_t lastDataVersion = 0;
    std::int32_t dataSaveIndex = 0;
    std::int32_t errorSaveRetries = 0;
    LifeToken life_;
};

} // namespace grove
