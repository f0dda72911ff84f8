// The cloud store of the game's progress: a CloudStorage2 whose integer items are kept as logs of
// timed changes, so that changes made on different devices add up when copies are merged. Every other
// key is merged by the owner's conflict callback.
//
// The log of item n is the text under "i|d" + n: standard Base64 of 8-byte records (time, value),
// both signed 32-bit little-endian, oldest first. Times are whole seconds since 25 October 2016
// 16:24:32 UTC; the first record carries the base value, later ones carry changes; the item's value is
// the sum, computed in 64 bits and clamped to 32.
#pragma once

#include "storage/CloudStorage2.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace grove {

class TransactionData {
public:
    TransactionData() = default;
    TransactionData(std::int32_t time, std::int32_t value) : time(time), value(value) {}
    void setTD(std::int32_t t, std::int32_t v) {
        time = t;
        value = v;
    }
    std::int32_t getTime() const { return time; }
    std::int32_t getValue() const { return value; }
    bool operator==(const TransactionData&) const = default;

private:
    std::int32_t time = 0;
    std::int32_t value = 0;
};

class CloudLogStorage2 : public CloudStorage2 {
public:
    static constexpr const char* KEY = "i|d";
    static constexpr std::int32_t SEVEN_DAYS = 604800;
    // 25 October 2016 16:24:32 UTC in seconds of the Unix epoch: the zero point of log times.
    static constexpr std::int64_t REF_DATE_UNIX = 1477412672;

    using Log = std::vector<TransactionData>;
    using DataChangedCB = std::function<void(bool userChanged)>;
    // Merges the keys of the other copy that are not item logs.
    using DataConflictCB = std::function<void(CloudLogStorage2& store, Dict& other)>;

    CloudLogStorage2(std::string name, std::optional<std::string> password, bool isLegacyRW, CloudCore& core,
                     OnInitialDataLoad onInitialDataLoad, Providers providers = {});

    CloudLogStorage2& setOnDataUpdatedConflictCallback(DataChangedCB dataChanged, DataConflictCB dataConflict);
    std::int32_t getItemValue(std::int32_t item, std::int32_t defaultValue) const;
    // Records that the item now has the value; saved by the next commit.
    CloudLogStorage2& addTransaction(std::int32_t item, std::int32_t newValue);
    // Gives an item that has no log the single base record (0, value); false when it has one. Devices that
    // start an item from the same value share its base, so merging their copies adds only their changes
    // (a log started by addTransaction has its base at the time of its first change, and a merge drops the
    // other device's changes made before that).
    bool startLog(std::int32_t item, std::int32_t baseValue);
    // Whole seconds from REF_DATE to now (UTC), rounded down.
    std::int32_t getCurrentTime() const;

    void onStorageDataUpdated(bool userChanged);
    void onStorageHasConflict(Dict& other);

    // The log of an item, or null.
    const Log* getLog(std::int32_t item) const;

    // Decodes an item log; false (and nothing changed) for text that is not Base64 or whose length is
    // below 8 or not a multiple of 8. `value` is the sum of the records.
    static bool readEncodedData(std::string_view text, Log& log, std::int64_t& value);
    // A little-endian signed 32-bit integer at `index` of `bytes`.
    static std::int32_t readInt(std::string_view bytes, std::size_t index);
    static std::string encodeLog(const Log& log);
    // The sum of a log's values, in 64 bits.
    static std::int64_t sumOf(const Log& log);
    // A sum as an item value: clamped to the 32-bit range.
    static std::int32_t clampValue(std::int64_t sum);
    // The item number of a log key, or none for a key that is not "i|d" + a 32-bit integer.
    static std::optional<std::int32_t> itemOfKey(const std::string& key);
    static std::string keyOf(std::int32_t item) { return KEY + std::to_string(item); }

protected:
    void onNewDataLoaded(const UserInfo* user) override;
    void onDataPreCommit(Dict& copy, Dict& liveData) override;

private:
    // Appends (t, delta), advancing t past the log's last time; splits deltas beyond 32 bits.
    void appendChange(Log& log, std::int32_t t, std::int64_t delta);

    DataChangedCB dataChangedCB;
    DataConflictCB dataConflictCB;
    std::map<std::int32_t, std::int32_t> finalValues;
    std::map<std::int32_t, Log> tItems;
    std::map<std::int32_t, bool> changes;
};

} // namespace grove
