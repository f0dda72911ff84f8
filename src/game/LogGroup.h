// An ordered list of slots that the spawner launches one after another, with the group's speed and flags.
#pragma once

#include "game/GameTypes.h"
#include "game/LogData.h"

#include <utility>
#include <vector>

namespace grove {

class MersenneTwister;

// Built by one generator call, then only read by the spawner until the next group replaces it.
// Invariant: addLogData never lets getLogCount() exceed getGroupCount(); Empty and TNT slots are not logs.
class LogGroup {
public:
    LogGroup(Character character, float timeMultiplier, int newScoreMultiplier, int currentGroupCount);
    LogGroup(Character character, float timeMultiplier, bool showUdivitelna, bool canBeAwesome, int newScoreMultiplier,
             int currentGroupCount);

    // Appends a slot, first inserting the empty beats a change of side needs (one between two non-empty slots,
    // two more right after a TNT barrel). Once the group is full nothing is added, not even an Empty slot.
    void addLogData(MersenneTwister& rand, LogType type, LogDirection direction, int weight = 0);
    // Showcase slots: weight 100, no capacity check, no inserted beats, not counted.
    void addLogDataVideo(MersenneTwister& rand, LogType type, LogDirection direction);
    void addLogDataVideo2(MersenneTwister& rand, LogType type, LogDirection direction);

    // Counts the logs, marks the last one, and with a positive maxWeightForCount fills unset weights from the
    // group's end backwards, each 1.6 times weaker than the one after it.
    void calculateWeights(int maxWeightForCount);

    bool isLogGroupFull() const { return logCount_ >= groupCount_; }
    int getGroupCount() const { return groupCount_; }
    int getLogCount() const { return logCount_; }
    int getTotalLogsInGroup() const { return totalLogs_; }
    void setForceEpic() { forceEpic_ = true; }
    bool hasForceEpic() const { return forceEpic_; }
    bool mustShowUdivitelna() const { return showUdivitelna_; }
    // Meaningful only once isUdivitelnaDirectionSet(); Left before that.
    LogDirection getUdivitelnaDirection() const { return udivitelnaDirection_; }
    bool isUdivitelnaDirectionSet() const { return udivitelnaDirectionSet_; }

    float getTimeMultiplier() const { return timeMultiplier_; }
    float getCharacterTimeMultiplier() const { return characterTimeMultiplier_; }
    bool getCanBeAwesome() const { return canBeAwesome_; }
    int getScoreMultiplier() const { return scoreMultiplier_; }
    Character getCharacter() const { return character_; }

    std::vector<LogData>& getLogData() & { return data_; }
    const std::vector<LogData>& getLogData() const& { return data_; }
    // A group about to be dropped hands its slots over, so `for (auto& s : gen.generateGroup(...).getLogData())`
    // does not walk a destroyed list.
    std::vector<LogData> getLogData() && { return std::move(data_); }

private:
    float timeMultiplier_;
    float characterTimeMultiplier_;
    bool canBeAwesome_ = false;
    int scoreMultiplier_;
    std::vector<LogData> data_;
    bool showUdivitelna_ = false;
    LogDirection udivitelnaDirection_ = LogDirection::Left;
    bool udivitelnaDirectionSet_ = false;
    bool forceEpic_ = false;
    int totalLogs_ = 0;
    int groupCount_;
    int logCount_ = 0;
    Character character_;
};

} // namespace grove
