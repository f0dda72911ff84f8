#include "native/FBStorageProvider.h"

#include "native/BaseCore.h"
#include "native/Misc.h"

#include "engine/log/Log.h"
#include "engine/web/WebRequests.h"
#include "storage/BGTask.h"
#include "storage/CloudCore.h"
#include "storage/MainThread.h"

#include <charconv>
#include <limits>

namespace grove {
namespace {

constexpr const char* TAG = "FBStorageProvider";

// "v" as a number or a decimal text within 32 bits.
std::optional<std::int32_t> versionOf(const Json& v) {
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(n);
        return std::nullopt;
    }
    if (!v.is_string())
        return std::nullopt;
    const auto& s = v.get_ref<const std::string&>();
    std::int32_t out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return out;
}

} // namespace

// A parsed answer: the JSON object, or nothing for a transport error / empty result (retry) and a
// flag for a bad answer (counted).
struct FBStorageProvider::Answer {
    bool transportFailed = false;
    bool bad = false;
    Json json;
};

FBStorageProvider::FBStorageProvider(BaseCore& core, std::string serviceUrl)
    : core(core), serviceUrl_(std::move(serviceUrl)) {}

void FBStorageProvider::init(CloudCore& cloudCore, DataCB onDataUpdated, const std::string& storeName) {
    BaseStorageProvider::init(cloudCore, std::move(onDataUpdated), storeName);
    cloudCore_ = &cloudCore;
    core.getMisc().addFBLoginCB(life_.guard([this](const FBLoginData& login) { onLogin(login); }), {}, {}, {});
}

// [SECTION] Users

void FBStorageProvider::onLogin(const FBLoginData& login) {
    if (login.isDiverted)
        return;
    if (login.isLoginOK() && appId.empty() && login.appId)
        appId = *login.appId;
    if (!fbUser) {
        if (login.isLoginOK())
            changeUser(login.userId);
        return;
    }
    if (!login.isLoginOK() || *login.userId != fbUser->id)
        changeUser(login.userId);
}

void FBStorageProvider::changeUser(const std::optional<std::string>& id) {
    if (id) {
        UserInfo user;
        user.id = *id;
        fbUser = user;
    } else {
        fbUser.reset();
    }
    sData.reset();
    initialDataLoaded = false;
    errorSaveRetries = 0;
    errorRetries = 0;
    ++dataLoadIndex;
    if (fbUser)
        load();
}

void FBStorageProvider::setMainUser(const std::optional<UserInfo>& user, bool hasDataChange) {
    BaseStorageProvider::setMainUser(user, hasDataChange);
    if (hasDataChange && initialDataLoaded)
        sendNewData(sData);
}

void FBStorageProvider::setNewData(const std::optional<UserInfo>&, const std::string& data) {
    sData = data;
    ++dataSaveIndex;
    save();
}

// [SECTION] Requests

void FBStorageProvider::post(bool isSave, std::function<bool()> stale,
                             std::function<void(std::shared_ptr<Answer>)> onAnswer) {
    engine::WebForm form = {{"a", appId}, {"u", userId()}, {"n", name}};
    if (isSave) {
        form.emplace_back("d", sData.value_or(""));
        form.emplace_back("v", std::to_string(lastDataVersion));
    }
    // Not one of the documented fields: the backend checks it before touching the user's copy.
    form.emplace_back("t", core.getMisc().getFBToken().value_or(""));
    const engine::WebHeaders headers = {{"Content-type", engine::WebRequests::FORM_CONTENT_TYPE}};
    core.wwwRequest(serviceUrl_ + STORAGE_PATH, engine::WebRequests::encodeForm(form), headers,
                    life_.guard([this, stale, onAnswer](Bytes body, const std::string& error) {
                        if (stale())
                            return;
                        auto answer = std::make_shared<Answer>();
                        if (!error.empty() || body.empty()) {
                            answer->transportFailed = true;
                            onAnswer(answer);
                            return;
                        }
                        // Parsed off the main thread; the result comes back through the main-thread queue.
                        auto back = life_.guard([stale, onAnswer, answer] {
                            if (!stale())
                                onAnswer(answer);
                        });
                        BGTask::Run([answer, back, body = std::move(body)] {
                            try {
                                if (body.size() > MAX_ANSWER_BYTES)
                                    throw std::length_error("answer too large");
                                answer->json = Json::parse(body.begin(), body.end());
                                answer->bad = !answer->json.is_object() || answer->json.empty();
                            } catch (const std::exception&) {
                                answer->bad = true;
                            }
                            MainThread::run(back);
                        });
                    }));
}

// [SECTION] Loads

void FBStorageProvider::load() {
    const std::int32_t index = dataLoadIndex;
    const std::string user = userId();
    post(
        false, [this, index, user] { return index != dataLoadIndex || user != userId(); },
        [this](const std::shared_ptr<Answer>& answer) {
            if (answer->transportFailed) {
                scheduleLoad();
                return;
            }
            if (answer->bad || !takeLoadAnswer(*answer))
                badLoadAnswer();
        });
}

bool FBStorageProvider::takeLoadAnswer(Answer& answer) {
    const auto v = answer.json.find("v");
    if (v == answer.json.end())
        return false;
    const auto version = versionOf(*v);
    if (!version)
        return false;
    if (const auto r = answer.json.find("r"); r != answer.json.end() && r->is_string())
        core.getMisc().internalReportFBRequestsCompleted(r->get<std::string>());
    lastDataVersion = *version;
    const auto d = answer.json.find("d");
    sData = d != answer.json.end() && d->is_string() ? std::optional(d->get<std::string>()) : std::nullopt;
    initialDataLoaded = true;
    sendNewData(sData);
    return true;
}

void FBStorageProvider::badLoadAnswer() {
    ++errorRetries;
    if (errorRetries <= MAX_RESPONSE_ERROR_RETRIES)
        scheduleLoad();
    else
        engine::Log::warn(TAG, "store {}: giving up loading after {} bad answers", name, errorRetries);
}

void FBStorageProvider::scheduleLoad() {
    const std::int32_t index = dataLoadIndex;
    const std::string user = userId();
    cloudCore_->waitForSeconds(LOAD_RETRY_SECONDS, life_.guard([this, index, user] {
        if (index == dataLoadIndex && user == userId() && fbUser)
            load();
    }));
}

// [SECTION] Saves

void FBStorageProvider::save() {
    if (!fbUser)
        return;
    const std::int32_t index = dataSaveIndex;
    const std::string user = userId();
    post(
        true, [this, index, user] { return index != dataSaveIndex || user != userId(); },
        [this](const std::shared_ptr<Answer>& answer) {
            if (answer->transportFailed) {
                scheduleSave();
                return;
            }
            auto& json = answer->json;
            const auto v = answer->bad ? json.end() : json.find("v");
            if (v == json.end()) {
                badSaveAnswer();
                return;
            }
            if (const auto r = json.find("r"); r != json.end()) {
                if (r->is_string())
                    core.getMisc().internalReportFBRequestsCompleted(r->get<std::string>());
                json.erase(r);
            }
            if (json.contains("o")) {
                if (const auto version = versionOf(json["v"])) {
                    lastDataVersion = *version;
                    return;
                }
            } else if (json.contains("c") && takeLoadAnswer(*answer)) {
                return; // the server's newer copy goes to the store for merging
            }
            badSaveAnswer();
        });
}

void FBStorageProvider::badSaveAnswer() {
    ++errorSaveRetries;
    if (errorSaveRetries <= MAX_RESPONSE_ERROR_RETRIES)
        scheduleSave();
}

void FBStorageProvider::scheduleSave() {
    const std::int32_t index = dataSaveIndex;
    const std::string user = userId();
    cloudCore_->waitForSeconds(SAVE_RETRY_SECONDS, life_.guard([this, index, user] {
        if (index == dataSaveIndex && user == userId())
            save();
    }));
}

} // namespace grove
