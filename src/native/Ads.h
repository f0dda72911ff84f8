// Ads over the bridge: banner, interstitials, rewarded videos and the consent form.
#pragma once

#include "native/BaseComp.h"

#include <functional>
#include <string>

namespace grove {

class Ads : public BaseComp {
public:
    static constexpr std::int32_t CONSENT_PERSONALIZED = 1, CONSENT_NON_PERSONALIZED = 2, CONSENT_UNKNOWN = 3;
    static constexpr const char* CONSENT_ALREADY_REQUESTED = "Consent already requested";

    static constexpr std::int32_t SHOW_ADS = 1, HIDE_ADS = 2, LOAD_INTERSTITIAL = 3, SHOW_INTERSTITIAL = 4,
                                  LOAD_REWARD = 5, SHOW_REWARD = 6, REWARD_ADS_AVAILABLE = 7, REQ_CONSENT = 8,
                                  CHANGE_CONSENT = 9;
    static constexpr std::int32_t R_INT_AD_STATUS = 1, R_INT_AD_SHOW_STATUS = 2, R_REWARD_AD_STATUS = 3,
                                  R_REWARD_AD_SHOW_STATUS = 4, R_REWARD_ADS_AVAILABLE = 5, R_REQ_CONSENT = 6,
                                  R_CHANGE_CONSENT = 7;

    using BoolCB = std::function<void(bool)>;
    using RewardShowCB = std::function<void(bool visible, bool completed)>;
    using ConsentCB = std::function<void(bool error, bool consentRequired, std::int32_t consent)>;
    using ChangeConsentCB = std::function<void(bool status, std::int32_t consent)>;

    Ads(std::int32_t commId, NComm& nComm) : BaseComp(commId, nComm) {}

    void handleCommand(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
                       const Json& data) override;

    void showAds() { send(SHOW_ADS, 0); }
    void hideAds() { send(HIDE_ADS, 0); }
    void loadInterstitial() { send(LOAD_INTERSTITIAL, 0); }
    // False and nothing sent when no interstitial is loaded; a shown ad consumes the loaded flag.
    bool showInterstitial();
    // Answers at once without a message when a video is loaded and a listener is set.
    void loadReward();
    bool showReward();
    void rewardAdsAvailable(BoolCB cb);
    // Once per process; a second call throws CONSENT_ALREADY_REQUESTED.
    void requestConsent(const std::string& publisherId, const std::string& privacyPolicyUrl, ConsentCB cb);
    void changeConsent(ChangeConsentCB cb);

    void setRewardAdLoadedCB(BoolCB cb) { rewardAdLoadedCB_ = std::move(cb); }
    void setIntAdShowCB(BoolCB showCB) { showCB_ = std::move(showCB); }
    void setRewardAdShowCB(RewardShowCB showRewardCB) { showRewardCB_ = std::move(showRewardCB); }
    bool hasIntAd() const { return intAdLoaded_; }
    bool hasRewardAd() const { return rewardAdLoaded_; }

private:
    bool intAdLoaded_ = false;
    bool rewardAdLoaded_ = false;
    BoolCB rewardAdLoadedCB_;
    BoolCB showCB_;
    RewardShowCB showRewardCB_;
    ConsentCB consentCB_;
};

} // namespace grove
