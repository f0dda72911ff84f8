// When to offer the rating prompt and how to show it: native dialog, or the store page with the
// version and time remembered in the misc storage.
#pragma once

#include "native/LifeToken.h"
#include "native/MarketInfo.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace grove {

class Misc;
class Store;

class RatePolicy {
public:
    static constexpr const char* PREF_RATED_V = "__rtd_v";
    static constexpr const char* PREF_RATED_T = "__rtd_t";
    static constexpr int RATE_MIN_TIME_DAYS = 21;

    using Clock = std::chrono::system_clock;

    // The misc storage as the policy sees it; the facade wires these to its store "msk".
    struct Prefs {
        std::function<std::optional<std::string>(const std::string& key)> getText;
        std::function<std::optional<std::int64_t>(const std::string& key)> getLong;
        std::function<void(const std::string& key, const std::string& value)> setText;
        std::function<void(const std::string& key, std::int64_t value)> setLong;
        std::function<void()> commit;
    };

    // misc and store belong to the bridge, which outlives the policy. isIOSTV: the store page is asked
    // to open its review form.
    RatePolicy(Misc& misc, Store& store, Prefs prefs, bool isIOSTV = false);

    // Asks the native side once per availability; cb(available).
    void isRateAvailable(std::function<void(bool)> cb);
    // Does nothing unless the last check said available; one prompt per check.
    void rate(const MarketInfo& mi);

    bool rateAvailable = false;
    bool rateNative = false;
    std::string rateVersion;

    // Tests and tools step the clock by hand.
    void setClock(std::function<Clock::time_point()> now) { now_ = std::move(now); }

    // The stored time form: 100 ns ticks since 0001-01-01 UTC, top bit set to mark a local-time value.
    static std::int64_t toStoredTime(Clock::time_point t);
    static Clock::time_point fromStoredTime(std::int64_t value);

private:
    void applyTimeRule(const std::function<void(bool)>& cb);

    Misc& misc_;
    Store& store_;
    Prefs prefs_;
    bool isIOSTV_;
    std::function<Clock::time_point()> now_ = [] { return Clock::now(); };
    LifeToken life_; // answers that arrive after the policy is gone are dropped
};

} // namespace grove
