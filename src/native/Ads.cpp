/*
 * Sends ad and consent requests to the native side and turns its answers into flags and callbacks.
 * Status answers set the loaded flags that the show calls test and clear. One-off questions
 * register their callback with addCallbacks, and the id it returns comes back as reqId to find it
 * again.
 */
#include "native/Ads.h"

#include <stdexcept>

namespace grove {

bool Ads::showInterstitial() {
    if (!intAdLoaded_)
        return false;
    // Cleared before sending, so a second call returns false until a new status reports an ad.
    intAdLoaded_ = false;
    send(SHOW_INTERSTITIAL, 0);
    return true;
}

void Ads::loadReward() {
    // With an ad ready the listener is called at once, inside this call, and nothing is sent.
    if (rewardAdLoaded_ && rewardAdLoadedCB_) {
        rewardAdLoadedCB_(true);
        return;
    }
    send(LOAD_REWARD, 0);
}

bool Ads::showReward() {
    if (!rewardAdLoaded_)
        return false;
    rewardAdLoaded_ = false;
    send(SHOW_REWARD, 0);
    return true;
}

void Ads::rewardAdsAvailable(BoolCB cb) {
    send(REWARD_ADS_AVAILABLE, addCallbacks(std::move(cb)));
}

void Ads::requestConsent(const std::string& publisherId, const std::string& privacyPolicyUrl, ConsentCB cb) {
    if (consentCB_)
        throw std::logic_error(CONSENT_ALREADY_REQUESTED);
    // An empty listener would let the form be requested twice; keep a no-op in its place.
    consentCB_ = cb ? std::move(cb) : ConsentCB([](bool, bool, std::int32_t) {});
    // Sent after the listener is stored, since an answer that finds none throws.
    send(REQ_CONSENT, 0, Json{{"p", privacyPolicyUrl}, {"i", publisherId}});
}

void Ads::changeConsent(ChangeConsentCB cb) {
    send(CHANGE_CONSENT, addCallbacks(std::move(cb)));
}

void Ads::handleCommand(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2, const Json&) {
    switch (command) {
    case R_INT_AD_STATUS:
        intAdLoaded_ = arg1 == 1;
        break;
    case R_INT_AD_SHOW_STATUS:
        callIf(showCB_, arg1 == 1);
        break;
    case R_REWARD_AD_STATUS:
        // Updated before the listener runs, so it can call showReward straight away.
        rewardAdLoaded_ = arg1 == 1;
        callIf(rewardAdLoadedCB_, rewardAdLoaded_);
        break;
    case R_REWARD_AD_SHOW_STATUS:
        callIf(showRewardCB_, arg1 == 1, arg2 == 1);
        break;
    case R_REWARD_ADS_AVAILABLE: {
        auto cb = getCallback<BoolCB>(reqId, 0);
        callIf(cb, arg1 == 1);
    } break;
    case R_REQ_CONSENT:
        if (!consentCB_)
            throw std::logic_error("Consent answer without a request");
        // An arg1 of -1 sets the first flag and 1 the second; other values leave both false.
        consentCB_(arg1 == -1, arg1 == 1, arg2);
        break;
    case R_CHANGE_CONSENT: {
        auto cb = getCallback<ChangeConsentCB>(reqId, 0);
        callIf(cb, arg1 == 1, arg2);
    } break;
    default:
        break;
    }
}

} // namespace grove
