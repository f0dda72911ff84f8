#include "native/Misc.h"

#include "native/NativeJson.h"

#include <fmt/format.h>

#include <cctype>

namespace grove {

ConnectedDisplayInfo::ConnectedDisplayInfo(const Json& data)
    : width(BaseComp::getIntKey(data, "w")), height(BaseComp::getIntKey(data, "h")), manufacturer(reqText(data, "m")),
      model(reqText(data, "mo")), device(reqText(data, "d")) {
    // Read as a number rather than through getIntKey, so a fractional rate such as 59.94 is kept.
    // A missing or non-numeric "r" throws, and no object is built.
    auto it = data.find("r");
    if (it == data.end() || !it->is_number())
        throw std::invalid_argument("missing number r");
    refreshRate = it->get<float>();
}

std::string ConnectedDisplayInfo::toString() const {
    return fmt::format("{}x{}@{}, manufacturer: {}, model: {}, device: {}", width, height, refreshRate, manufacturer,
                       model, device);
}

// [SECTION] Outgoing

void Misc::checkUpgraded(BoolCB state) {
    send(MISC_UPGRADED, addCallbacks(std::move(state)));
}

void Misc::showAlert(const std::string& title, const std::string& msg, const std::optional<std::string>& okBut,
                     const std::optional<std::string>& cancelBut, BoolCB okPressed) {
    Json d = {{"t", title}, {"m", msg}};
    if (okBut)
        d["o"] = *okBut;
    if (cancelBut)
        d["c"] = *cancelBut;
    send(MISC_ALERT, addCallbacks(std::move(okPressed)), d);
}

void Misc::getPlatformVariant(VariantCB cb) {
    send(MISC_GET_PLATFORM_VARIANT, addCallbacks(std::move(cb)));
}
void Misc::getPlatformHardware(HardwareCB cb) {
    send(MISC_PLATFORM_HARDWARE, addCallbacks(std::move(cb)));
}
void Misc::getPackageVersion(TextCB cb) {
    send(MISC_GET_PACKAGE_VERSION, addCallbacks(std::move(cb)));
}

void Misc::scheduleNotification(const std::string& title, const std::string& desc,
                                const std::optional<std::string>& param, std::int32_t startAfterInSeconds,
                                std::int32_t repeatInSeconds, bool playSound, std::int32_t notificationId,
                                std::int32_t appBadge) {
    Json d = {{"t", title}, {"d", desc}};
    if (param)
        d["p"] = *param;
    // Ids travel as text, here and in stopNotification. 0 is replaced by 1, so notifications
    // scheduled with 0 and with 1 share the id "1".
    d["i"] = std::to_string(notificationId == 0 ? 1 : notificationId);
    d["b"] = appBadge;
    if (playSound)
        d["s"] = 1;
    send(MISC_SCHEDULE_NOTIFICATION, 0, startAfterInSeconds, repeatInSeconds, d);
}

void Misc::stopNotification(const std::optional<std::vector<std::int32_t>>& ids) {
    // No list and an empty list are different messages: nullopt sends no payload, an empty vector
    // sends an empty "i" array.
    if (!ids) {
        send(MISC_STOP_NOTIFICATION, 0);
        return;
    }
    Json list = Json::array();
    for (auto id : *ids)
        list.push_back(std::to_string(id));
    send(MISC_STOP_NOTIFICATION, 0, Json{{"i", list}});
}

void Misc::loadAssetData(const std::string& name, bool isText, AssetCB cb) {
    send(MISC_LOAD_ASSET_DATA, addCallbacks(std::move(cb)), isText ? 1 : 0, 0, Json{{"n", name}});
}

void Misc::loadOnDemandAsset(const std::string& tag, bool isPatch, ProgressCB progress, FinishedCB onFinished) {
    // The finish callback is registered first because its id is also the key of the progress
    // listener. The listener is stored before the send, so an early progress reply finds it.
    const std::int32_t reqId = addCallbacks(std::move(onFinished));
    if (progress) {
        if (!onDemandProgressCB_)
            onDemandProgressCB_.emplace();
        (*onDemandProgressCB_)[reqId] = std::move(progress);
    }
    send(MISC_LOAD_ON_DEMAND_ASSET, reqId, isPatch ? 1 : 0, 0, Json{{"t", tag}});
}

void Misc::unloadOnDemandAsset(const std::string& tag, bool isPatch) {
    send(MISC_UNLOAD_ON_DEMAND_ASSET, 0, isPatch ? 1 : 0, 0, Json{{"t", tag}});
}

void Misc::isRateAvailable(RateCB cb) {
    send(MISC_RATE_AVAILABLE, addCallbacks(std::move(cb)));
}

void Misc::vibrate(std::int32_t vibrateDurationWithAmplitude, std::int32_t amplitudePer,
                   std::int32_t vibrateDurationNoAmplitude, std::int32_t vibrateType) {
    send(MISC_VIBRATE, 0, vibrateDurationWithAmplitude, amplitudePer,
         Json{{"v", vibrateDurationNoAmplitude}, {"t", vibrateType}});
}

void Misc::getConnectedDisplayInfo(DisplayCB cb) {
    send(MISC_CONNECTED_DISPLAY_INFO, addCallbacks(std::move(cb)));
}

void Misc::askNotificationPermission(bool willUseSound, bool willUseBadge, bool registerRemoteNotifications) {
    Json d = Json::object();
    if (registerRemoteNotifications)
        d["r"] = 1;
    send(MISC_ASK_NOTIFICATION_PERM, 0, willUseSound ? 1 : 0, willUseBadge ? 1 : 0, d);
}

void Misc::getNotificationParam(TextCB cb) {
    send(MISC_GET_NOTIFICATION_PARAM, addCallbacks(std::move(cb)));
}
void Misc::getReferer(RefererCB cb) {
    send(MISC_GET_REFERER, addCallbacks(std::move(cb)));
}
void Misc::getOpenAppUri(UriCB cb) {
    send(MISC_GET_OPEN_URI, addCallbacks(std::move(cb)));
}

void Misc::saveSecure(const std::string& key, const std::string& value, bool canBackup, BoolCB cb) {
    // A false canBackup is sent as 2, not 0, unlike the other flags here.
    send(MISC_SAVE_SECURE, addCallbacks(std::move(cb)), canBackup ? 1 : 2, 0, Json{{"k", key}, {"v", value}});
}

void Misc::getSecure(const std::string& key, SecureCB cb) {
    send(MISC_GET_SECURE, addCallbacks(std::move(cb)), Json{{"k", key}});
}

// Checks the form only: a scheme, a colon and something after it. "app:x" passes; "app:" has
// nothing after the colon, "1a:x" starts with a digit and "/page" has no colon, so these fail.
bool Misc::isAbsoluteUri(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    // Spaces and control characters are refused in the whole text; bytes from 0x80 up pass, so
    // non-ASCII text after the scheme is accepted.
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

// [SECTION] Incoming

void Misc::onActivity(bool started) {
    // Nested starts are counted so the callback hears just the first start and the last stop:
    // start, start, stop, stop gives true, then false. A stop at count 0 changes nothing, so the
    // counter does not go negative.
    if (started) {
        if (activityCalled_ == 0)
            callIf(activityCB_, true);
        ++activityCalled_;
        return;
    }
    if (activityCalled_ == 1)
        callIf(activityCB_, false);
    if (activityCalled_ >= 1)
        --activityCalled_;
}

void Misc::onOnDemandAsset(std::int32_t reqId, std::int32_t arg1, std::int32_t arg2, const Json& data) {
    // arg1 of 1 is a progress report with the value in arg2; another value means the load has
    // ended.
    if (arg1 == 1) {
        if (!onDemandProgressCB_)
            return;
        if (auto it = onDemandProgressCB_->find(reqId); it != onDemandProgressCB_->end()) {
            auto listener = it->second; // may unload or start another pack while it runs
            callIf(listener, arg2);
        }
        return;
    }
    // The progress listener is dropped before the finish callback runs, so that callback may start
    // another load without meeting the entry of the ended one. The map itself is released when its
    // last entry goes.
    if (onDemandProgressCB_) {
        onDemandProgressCB_->erase(reqId);
        if (onDemandProgressCB_->empty())
            onDemandProgressCB_.reset();
    }
    {
        auto cb = getCallback<FinishedCB>(reqId, 0);
        callIf(cb, textOr(data, "p"), textOr(data, "e"));
    }
}

void Misc::handleCommand(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
                         const Json& data) {
    switch (command) {
    case R_MISC_UPGRADED:
    case R_MISC_ALERT:
    case R_MISC_SAVE_SECURE: {
        auto cb = getCallback<BoolCB>(reqId, 0);
        callIf(cb, arg1 == 1);
    } break;
    case R_MISC_ACTIVITY:
        onActivity(arg1 == 1);
        break;
    case R_MISC_GET_PLATFORM_VARIANT: {
        auto cb = getCallback<VariantCB>(reqId, 0);
        callIf(cb, arg1, arg2);
    } break;
    case R_MISC_PLATFORM_HARDWARE: {
        auto cb = getCallback<HardwareCB>(reqId, 0);
        callIf(cb, PlatformCapabilities(arg1 == 1, hasKey(data, "w"), arg2 == 1, hasKey(data, "t"), hasKey(data, "f"),
                                        hasKey(data, "d"), hasKey(data, "n")));
    } break;
    case R_MISC_GET_PACKAGE_VERSION: {
        auto cb = getCallback<TextCB>(reqId, 0);
        callIf(cb, textOr(data, "v"));
    } break;
    case R_MISC_LOAD_ASSET_DATA: {
        auto cb = getCallback<AssetCB>(reqId, 0);
        AssetContent content;
        if (data.is_object()) {
            if (auto it = data.find("d"); it != data.end()) {
                if (it->is_string())
                    content = arg1 == 1 ? AssetContent(it->get<std::string>())
                                        : AssetContent(base64Decode(it->get_ref<const std::string&>()));
                else if (it->is_binary() || it->is_array())
                    content = optBytes(data, "d").value_or(Bytes());
            }
        }
        callIf(cb, std::move(content), textOr(data, "e"));
        break;
    }
    case R_MISC_LOAD_ON_DEMAND_ASSET:
        onOnDemandAsset(reqId, arg1, arg2, data);
        break;
    case R_MISC_FB_COMMAND:
        onFBCommand(reqId, arg1, arg2 == 1, data);
        break;
    case R_MISC_RATE_AVAILABLE: {
        auto cb = getCallback<RateCB>(reqId, 0);
        callIf(cb, arg1 == 1, arg2 == 1, !hasKey(data, "m"));
    } break;
    case R_MISC_CONNECTED_DISPLAY_INFO: {
        auto cb = getCallback<DisplayCB>(reqId, 0);
        callIf(cb, arg1 == 1 ? std::optional<ConnectedDisplayInfo>(ConnectedDisplayInfo(data)) : std::nullopt);
        break;
    }
    case R_MISC_GET_NOTIFICATION_PARAM: {
        auto cb = getCallback<TextCB>(reqId, 0);
        callIf(cb, textOr(data, "d"));
    } break;
    case R_MISC_GET_REFERER: {
        auto cb = getCallback<RefererCB>(reqId, 0);
        if (arg1 == 1)
            callIf(cb, true, textOr(data, "r"));
        else
            callIf(cb, false, std::string());
        break;
    }
    case R_MISC_GET_OPEN_URI: {
        auto cb = getCallback<UriCB>(reqId, 0);
        auto uri = optText(data, "r");
        callIf(cb, uri && isAbsoluteUri(*uri) ? uri : std::nullopt);
        break;
    }
    case R_MISC_GET_SECURE: {
        auto cb = getCallback<SecureCB>(reqId, 0);
        if (arg1 != 1)
            callIf(cb, std::string(), false);
        else if (data.is_null())
            callIf(cb, std::string(), true);
        else
            callIf(cb, reqText(data, "v"), true);
        break;
    }
    default:
        break;
    }
}

} // namespace grove
