/*
 * Collects the slots of one group and keeps them playable. addLogData stops at the requested
 * number of logs and inserts empty beats where the side changes. The video variants append
 * directly, without limit or spacing. calculateWeights works on the finished list, so it belongs
 * after the last slot has been added.
 */
#include "game/LogGroup.h"

#include <cmath>
#include <cstddef>

namespace grove {
namespace {

// The player's swing speeds up half as much as the logs do.
float characterTimeFor(float timeMultiplier) {
    // A log speed of 1.825 gives a swing speed of 1.4125; speeds of 1.0 or less leave the swing at
    // 1.0.
    return timeMultiplier <= 1.0f ? 1.0f : (timeMultiplier - 1.0f) * 0.5f + 1.0f;
}

} // namespace

LogGroup::LogGroup(Character character, float timeMultiplier, int newScoreMultiplier, int currentGroupCount)
    : timeMultiplier_(timeMultiplier), characterTimeMultiplier_(characterTimeFor(timeMultiplier)),
      scoreMultiplier_(newScoreMultiplier), groupCount_(currentGroupCount), character_(character) {}

LogGroup::LogGroup(Character character, float timeMultiplier, bool showUdivitelna, bool canBeAwesome,
                   int newScoreMultiplier, int currentGroupCount)
    : LogGroup(character, timeMultiplier, newScoreMultiplier, currentGroupCount) {
    showUdivitelna_ = showUdivitelna;
    canBeAwesome_ = canBeAwesome;
}

void LogGroup::addLogData(MersenneTwister& rand, LogType type, LogDirection direction, int weight) {
    // Only logs count towards the limit. Once the last one is in, even empty beats and barrels are
    // refused.
    if (logCount_ >= groupCount_)
        return;
    // Records the side of the first log or barrel; leading empty beats do not decide it.
    if (showUdivitelna_ && type != LogType::Empty && !udivitelnaDirectionSet_) {
        udivitelnaDirection_ = direction;
        udivitelnaDirectionSet_ = true;
    }
    if (!data_.empty()) {
        // Copies: the appends below may reallocate the list.
        const LogData last = data_.back();
        const bool hasPrevious = data_.size() >= 2;
        const bool previousIsTNTOnOtherSide =
            hasPrevious && data_[data_.size() - 2].isTNT() && data_[data_.size() - 2].getLogDirection() != direction;
        // A barrel on the left followed directly by a log on the right gets three beats: one for
        // the change of side and two for the barrel. If a left beat already follows the barrel,
        // only the two are added, again making three.
        if (direction != last.getLogDirection()) {
            if (type != LogType::Empty && last.getLogType() != LogType::Empty)
                data_.emplace_back(character_, rand, LogType::Empty, direction, 0);
            // A barrel needs extra room so that its explosion never overlaps the next log's arrival.
            if (last.isTNT() || previousIsTNTOnOtherSide) {
                data_.emplace_back(character_, rand, LogType::Empty, direction, 0);
                data_.emplace_back(character_, rand, LogType::Empty, direction, 0);
            }
        }
    }
    data_.emplace_back(character_, rand, type, direction, weight);
    if (data_.back().isLog())
        ++logCount_;
}

// Weight 100 puts side hits in the strongest range; centred hits use the fixed showcase movement.
void LogGroup::addLogDataVideo(MersenneTwister& rand, LogType type, LogDirection direction) {
    data_.emplace_back(character_, rand, type, direction, 100).setIsVideo();
}

void LogGroup::addLogDataVideo2(MersenneTwister& rand, LogType type, LogDirection direction) {
    data_.emplace_back(character_, rand, type, direction, 100).setIsVideo2();
}

void LogGroup::calculateWeights(int maxWeightForCount) {
    totalLogs_ = 0;
    LogData* lastLog = nullptr;
    for (auto& slot : data_) {
        if (slot.isLog()) {
            ++totalLogs_;
            lastLog = &slot;
        }
    }
    // Marked before the early returns, so the last log is flagged even when no weights are
    // assigned.
    if (lastLog != nullptr)
        lastLog->setLast();
    if (maxWeightForCount <= 0)
        return;

    float a = totalLogs_ >= maxWeightForCount
                  ? 100.0f
                  : static_cast<float>(totalLogs_) / static_cast<float>(maxWeightForCount) * 100.0f;
    if (a <= 1.0f)
        return;
    // Runs from the last log to the first, dividing by 1.6 each time. Five logs with a maximum of
    // 10 start at 50 and receive 50, 31, 20, 12 and 8, counted from the end.
    for (std::size_t i = data_.size(); i-- > 0;) {
        LogData& slot = data_[i];
        if (!slot.isLog())
            continue;
        if (slot.getWeightInGroup() == 0)
            slot.setWeightInGroup(static_cast<int>(std::nearbyint(a)));
        // Logs with a preset weight keep it but still use up a step. Starting at 100, the value
        // falls below 1 after ten logs, and earlier ones keep the weight they had.
        a /= 1.6f;
        if (a <= 1.0f)
            return;
    }
}

} // namespace grove
