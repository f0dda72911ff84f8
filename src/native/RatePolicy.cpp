/*
 * Decides whether a rating prompt may be offered, then carries it out. isRateAvailable asks Misc,
 * which leads to the native answer, the time rule or a version comparison, and leaves the result
 * in rateAvailable. rate uses up that result, so a check must come before each prompt. Only the
 * store page path writes the version and time that later checks read.
 */
#include "native/RatePolicy.h"

#include "native/BaseComp.h"
#include "native/Misc.h"
#include "native/Store.h"

namespace grove {
namespace {

// 0001-01-01 to 1970-01-01 in 100 ns ticks.
constexpr std::int64_t EPOCH_TICKS = 621355968000000000LL;
constexpr std::uint64_t LOCAL_FLAG = 0x8000000000000000ULL;
// Drops the top two bits, so the local-time mark is gone before any arithmetic.
constexpr std::uint64_t TICKS_MASK = 0x3FFFFFFFFFFFFFFFULL;

} // namespace

RatePolicy::RatePolicy(Misc& misc, Store& store, Prefs prefs, bool isIOSTV)
    : misc_(misc), store_(store), prefs_(std::move(prefs)), isIOSTV_(isIOSTV) {}

std::int64_t RatePolicy::toStoredTime(Clock::time_point t) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    const std::int64_t ticks = std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count() + EPOCH_TICKS;
    // The top bit is also the sign bit, so stored times come out negative; test them against 0 for
    // "nothing stored", not with a greater-than.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | LOCAL_FLAG);
}

RatePolicy::Clock::time_point RatePolicy::fromStoredTime(std::int64_t value) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    // The mask must come before the subtraction, or the flag would end up in the date.
    const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) & TICKS_MASK) - EPOCH_TICKS;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ticks(ticks)));
}

void RatePolicy::applyTimeRule(const std::function<void(bool)>& cb) {
    const std::int64_t stored = prefs_.getLong ? prefs_.getLong(PREF_RATED_T).value_or(0) : 0;
    bool available = true;
    // With no stored time, or no getLong function, the prompt is allowed straight away.
    if (stored != 0) {
        // Days are kept as fractions: 20 days and 12 hours give 20.5, which is below 21 and
        // refuses, while exactly 21.0 allows. A clock set back before the stored time gives a
        // negative count and refuses too.
        const std::chrono::duration<double, std::ratio<86400>> days = now_() - fromStoredTime(stored);
        available = days.count() >= RATE_MIN_TIME_DAYS;
    }
    rateAvailable = available;
    callIf(cb, available);
}

void RatePolicy::isRateAvailable(std::function<void(bool)> cb) {
    // A positive result is reused without asking again until rate clears it; a negative one is
    // asked for anew on each call.
    if (rateAvailable) {
        callIf(cb, true);
        return;
    }
    misc_.isRateAvailable(life_.guard([this, cb = std::move(cb)](bool available, bool native, bool oneTime) {
        if (native) {
            rateAvailable = available;
            rateNative = true;
            callIf(cb, available);
            return;
        }
        if (oneTime) {
            applyTimeRule(cb);
            return;
        }
        misc_.getPackageVersion(life_.guard([this, cb](const std::string& version) {
            if (version.empty()) {
                applyTimeRule(cb);
                return;
            }
            rateVersion = version;
            const std::string rated = prefs_.getText ? prefs_.getText(PREF_RATED_V).value_or("") : "";
            // Any difference counts, not just a newer version: rated "1.4" and running "1.5"
            // allows the prompt, and so does the reverse. With nothing stored, rated is empty and
            // the prompt is allowed.
            rateAvailable = version != rated;
            callIf(cb, rateAvailable);
        }));
    }));
}

void RatePolicy::rate(const MarketInfo& mi) {
    if (!rateAvailable)
        return;
    // Cleared before anything is shown, so a second call does nothing until another check
    // succeeds.
    rateAvailable = false;
    if (rateNative) {
        misc_.nativeRate(mi);
        return;
    }
    store_.openStorePage(mi, false, false, isIOSTV_ ? std::optional<std::string>("action=write-review") : std::nullopt);
    if (prefs_.setText)
        prefs_.setText(PREF_RATED_V, rateVersion);
    if (prefs_.setLong)
        prefs_.setLong(PREF_RATED_T, toStoredTime(now_()));
    // Comes last so that the commit covers both values set above.
    if (prefs_.commit)
        prefs_.commit();
}

} // namespace grove
