/*
 * Keeps each integer item as a log of changes, with a map of summed values for quick reads and a
 * map of flags naming the logs the next commit must encode. Loading rebuilds all three from the
 * stored texts. addTransaction, startLog and merges edit the logs in memory and raise flags; the
 * stored text changes only in onDataPreCommit, which folds old records and encodes the flagged
 * logs. The base store drives loading, commits and merges through overrides and the two callbacks
 * given to its constructor.
 */
#include "storage/CloudLogStorage2.h"

#include "engine/log/Log.h"
#include "storage/StringCipher.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

namespace grove {

namespace {

// Held in 64 bits so that std::clamp, which needs one type for its arguments, and the range checks
// work on wide sums.
constexpr std::int64_t I32_MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t I32_MAX = std::numeric_limits<std::int32_t>::max();

void putInt(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((u >> shift) & 0xff));
}

bool startsWithKey(const std::string& key) {
    return key.rfind(CloudLogStorage2::KEY, 0) == 0;
}

} // namespace

CloudLogStorage2::CloudLogStorage2(std::string name, std::optional<std::string> password, bool isLegacyRW,
                                   CloudCore& core, OnInitialDataLoad onInitialDataLoad, Providers providers)
    : CloudStorage2(
          std::move(name), std::move(password), isLegacyRW, core,
          [](CloudStorage2& store, bool userChanged) {
              // The downcast holds because this constructor installs the callback, so the store
              // passed in is a CloudLogStorage2.
              static_cast<CloudLogStorage2&>(store).onStorageDataUpdated(userChanged);
          },
          [](CloudStorage2& store, Dict& other) { static_cast<CloudLogStorage2&>(store).onStorageHasConflict(other); },
          std::move(onInitialDataLoad), std::move(providers)) {}

CloudLogStorage2& CloudLogStorage2::setOnDataUpdatedConflictCallback(DataChangedCB dataChanged,
                                                                     DataConflictCB dataConflict) {
    dataChangedCB = std::move(dataChanged);
    dataConflictCB = std::move(dataConflict);
    return *this;
}

std::int32_t CloudLogStorage2::getItemValue(std::int32_t item, std::int32_t defaultValue) const {
    const auto it = finalValues.find(item);
    return it == finalValues.end() ? defaultValue : it->second;
}

const CloudLogStorage2::Log* CloudLogStorage2::getLog(std::int32_t item) const {
    const auto it = tItems.find(item);
    return it == tItems.end() ? nullptr : &it->second;
}

std::int32_t CloudLogStorage2::getCurrentTime() const {
    using namespace std::chrono;
    const std::int64_t unix = floor<seconds>(now().time_since_epoch()).count();
    return static_cast<std::int32_t>(std::clamp(unix - REF_DATE_UNIX, I32_MIN, I32_MAX));
}

void CloudLogStorage2::appendChange(Log& log, std::int32_t t, std::int64_t delta) {
    // A change beyond 32 bits goes in as several records, one second apart.
    do {
        // At t = 100, a delta of 3000000000 becomes (100, 2147483647) and (101, 852516353). A zero
        // delta still adds one record. The caller must pass a t no earlier than the log's last
        // time, since the log is not consulted here.
        const std::int64_t chunk = std::clamp(delta, I32_MIN, I32_MAX);
        log.emplace_back(t, static_cast<std::int32_t>(chunk));
        delta -= chunk;
        if (delta != 0 && t < I32_MAX)
            ++t;
    } while (delta != 0);
}

CloudLogStorage2& CloudLogStorage2::addTransaction(std::int32_t item, std::int32_t newValue) {
    auto it = tItems.find(item);
    // The log's own sum, not the clamped value, so that the log sums to newValue afterwards.
    const std::int64_t previous = it != tItems.end() ? sumOf(it->second) : getItemValue(item, 0);
    // Set only after previous is read, because getItemValue takes its answer from this map.
    finalValues[item] = newValue;
    std::int32_t t = getCurrentTime();
    // Keeps times rising when the clock stands still or steps back: after a record at 500, a
    // change at 500 goes in at 501. Merging identifies a change by time and value, so two equal
    // changes made in one second would otherwise look like one.
    if (it != tItems.end() && !it->second.empty() && it->second.back().getTime() >= t)
        t = it->second.back().getTime() < I32_MAX ? it->second.back().getTime() + 1 : I32_MAX;
    if (it == tItems.end()) {
        it = tItems.emplace(item, Log{}).first;
        // A first change to 5 gives (t, 0), (t, 5): the first record must be a base, since folding
        // and merging treat it as one.
        it->second.emplace_back(t, 0);
    }
    appendChange(it->second, t, static_cast<std::int64_t>(newValue) - previous);
    changes[item] = true;
    return *this;
}

bool CloudLogStorage2::startLog(std::int32_t item, std::int32_t baseValue) {
    if (tItems.count(item) != 0)
        return false;
    tItems[item] = Log{{0, baseValue}};
    finalValues[item] = baseValue;
    changes[item] = true;
    return true;
}

void CloudLogStorage2::onStorageDataUpdated(bool userChanged) {
    if (dataChangedCB)
        dataChangedCB(userChanged);
}

// [SECTION] Encoding

std::int32_t CloudLogStorage2::readInt(std::string_view bytes, std::size_t index) {
    std::uint32_t u = 0;
    // Going through unsigned char stops bytes above 0x7f from sign-extending over the higher ones.
    // There is no bounds check: the caller guarantees four bytes from index.
    for (std::size_t i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

bool CloudLogStorage2::readEncodedData(std::string_view text, Log& log, std::int64_t& value) {
    std::string bytes;
    try {
        bytes = StringCipher::fromBase64(text);
    } catch (const std::exception&) {
        return false;
    }
    // An accepted log therefore has at least one record, which the merge relies on when it calls
    // front() and back().
    if (bytes.size() < 8 || bytes.size() % 8 != 0)
        return false;
    Log read;
    read.reserve(bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); i += 8)
        read.emplace_back(readInt(bytes, i), readInt(bytes, i + 4));
    log = std::move(read);
    value = sumOf(log);
    return true;
}

std::string CloudLogStorage2::encodeLog(const Log& log) {
    std::string bytes;
    bytes.reserve(log.size() * 8);
    for (const auto& entry : log) {
        putInt(bytes, entry.getTime());
        putInt(bytes, entry.getValue());
    }
    return StringCipher::toBase64(bytes);
}

std::int64_t CloudLogStorage2::sumOf(const Log& log) {
    std::int64_t sum = 0;
    for (const auto& entry : log)
        sum += entry.getValue();
    return sum;
}

std::int32_t CloudLogStorage2::clampValue(std::int64_t sum) {
    return static_cast<std::int32_t>(std::clamp(sum, I32_MIN, I32_MAX));
}

std::optional<std::int32_t> CloudLogStorage2::itemOfKey(const std::string& key) {
    if (!startsWithKey(key))
        return std::nullopt;
    const char* first = key.data() + std::char_traits<char>::length(KEY);
    const char* last = key.data() + key.size();
    std::int32_t item = 0;
    const auto [end, ec] = std::from_chars(first, last, item);
    // The number must fill the rest of the key: "i|d12" gives 12, while "i|d", "i|d12x" and a
    // number beyond 32 bits give none.
    if (ec != std::errc() || end != last || first == last)
        return std::nullopt;
    return item;
}

// [SECTION] Loading and saving

void CloudLogStorage2::onNewDataLoaded(const UserInfo* user) {
    // Rebuilt before the base runs the new-data listener, so the listener reads the new values.
    finalValues.clear();
    // Items missing from the new data fall back to the caller's default, and flags of the previous
    // data cannot make the next commit write its logs.
    tItems.clear();
    changes.clear();
    for (const auto& entry : data.items()) {
        const auto item = itemOfKey(entry.key());
        // Entries skipped here stay in the data untouched; they just have no item value.
        if (!item || !entry.value().is_string())
            continue;
        Log log;
        std::int64_t sum = 0;
        if (!readEncodedData(entry.value().get<std::string>(), log, sum))
            continue;
        tItems[*item] = std::move(log);
        finalValues[*item] = clampValue(sum);
    }
    CloudStorage2::onNewDataLoaded(user);
}

void CloudLogStorage2::onDataPreCommit(Dict& copy, Dict& liveData) {
    // Runs before the loop, so transactions the callback records on this store are encoded in the
    // same commit.
    if (onDataPreCommitCB)
        onDataPreCommitCB(copy);
    const std::int64_t limit = static_cast<std::int64_t>(getCurrentTime()) - SEVEN_DAYS;
    for (const auto& [item, changed] : changes) {
        auto it = tItems.find(item);
        // Logs without a flag keep their stored text and are not folded either, however old their
        // records are.
        if (!changed || it == tItems.end())
            continue;
        Log& log = it->second;
        // Entries older than seven days fold into the base entry; the sum does not change. A fold
        // whose base value would leave 32 bits waits.
        while (log.size() >= 2 && log[1].getTime() <= limit) {
            const std::int64_t folded = static_cast<std::int64_t>(log[0].getValue()) + log[1].getValue();
            if (folded < I32_MIN || folded > I32_MAX)
                break;
            // The base takes the time of the record it absorbs: (100, 10), (200, 5) becomes (200,
            // 15). A merge reads that time to tell which changes the base already contains.
            log[0].setTD(log[1].getTime(), static_cast<std::int32_t>(folded));
            log.erase(log.begin() + 1);
        }
        const std::string text = encodeLog(log);
        copy[keyOf(item)] = text;
        // The live data gets the same text as the copy being saved, so the two agree on the item.
        liveData[keyOf(item)] = text;
    }
    changes.clear();
}

// [SECTION] Merging

void CloudLogStorage2::onStorageHasConflict(Dict& other) {
    if (!other.is_object())
        return;
    std::vector<std::string> logKeys;
    for (const auto& entry : other.items()) {
        if (!startsWithKey(entry.key()))
            continue;
        // Noted before decoding, so unreadable logs are also kept from the conflict callback. The
        // keys are erased after the loop because erasing here would disturb the iteration.
        logKeys.push_back(entry.key());
        const auto item = itemOfKey(entry.key());
        if (!item || !entry.value().is_string())
            continue;
        Log theirs;
        std::int64_t theirSum = 0;
        if (!readEncodedData(entry.value().get<std::string>(), theirs, theirSum))
            continue;

        Log merged;
        std::int64_t sum = 0;
        const auto mine = tItems.find(*item);
        if (mine == tItems.end() || mine->second.empty()) {
            merged = std::move(theirs);
            sum = theirSum;
        } else {
            // The log whose base is later has folded more; entries of the other log up to that base
            // are already in it.
            const bool mineIsBase = theirs.front().getTime() < mine->second.front().getTime();
            // With mine (200, 15) and theirs (100, 10), (200, 5), (300, 2), mine is the base and
            // only (300, 2) is added, giving 17. With equal bases theirs is taken: (0, 100), (60,
            // -3) gains my (50, 5) and sums to 102.
            merged = mineIsBase ? mine->second : theirs;
            const Log& donor = mineIsBase ? theirs : mine->second;
            // An entry is the same change when both time and value match, so changes made in the
            // same second on two devices both survive.
            std::set<std::pair<std::int32_t, std::int32_t>> present;
            for (const auto& e : merged)
                present.emplace(e.getTime(), e.getValue());
            const std::int32_t baseTime = merged.front().getTime();
            bool appended = false;
            for (const auto& e : donor) {
                if (e.getTime() > baseTime && present.count({e.getTime(), e.getValue()}) == 0) {
                    merged.push_back(e);
                    appended = true;
                }
            }
            if (appended)
                std::stable_sort(merged.begin() + 1, merged.end(),
                                 [](const auto& a, const auto& b) { return a.getTime() < b.getTime(); });
            sum = sumOf(merged);
        }
        if (sum < 0) {
            // Two devices can each spend the same stock: a base of 10 with two separate changes of
            // -8 sums to -6, so a record of +6 brings the log to 0. Using the later of now and the
            // last time keeps the log in order.
            appendChange(merged, std::max(getCurrentTime(), merged.back().getTime()), -sum);
            sum = 0;
        }
        tItems[*item] = std::move(merged);
        finalValues[*item] = clampValue(sum);
        // Flagged even when the other log was adopted whole, since the merge has changed only the
        // maps and the next commit must write the text.
        changes[*item] = true;
    }
    if (dataConflictCB) {
        for (const auto& key : logKeys)
            other.erase(key);
        // Called after every log is merged, so the callback reads merged item values from the
        // store and finds only the remaining keys in the other copy.
        dataConflictCB(*this, other);
    }
}

} // namespace grove
