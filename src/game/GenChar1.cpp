/*
 * Builds the log groups of a run from random draws. For each group, genRandom1 fixes the score
 * multiplier, speed, log type and side, then appends randomly chosen patterns until the LogGroup
 * reports itself full. The patterns only propose slots; LogGroup::addLogData adds spacing beats
 * and refuses whatever exceeds the group's log count. All draws come from the one shared source
 * rand, so adding, dropping or reordering a draw changes everything generated after it from the
 * same seed.
 */
#include "game/GenChar1.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace grove {
namespace {

// Ceiling for a group's speed. At multiplier 1 it takes effect from group 99, where 99 * 0.125 +
// 1.7 = 14.075.
constexpr int kMaxTimeMultiplier = 14;

} // namespace

// Clearing the flag makes the next group open with an empty beat again.
void GenChar1::reset() {
    hasFirstGroup = false;
}

// The group number comes from genCount, which this override reads but does not advance.
LogGroup GenChar1::generate(int multiplier) {
    return genRandom1(genCount, multiplier);
}

// The result becomes the weight of the slots. LogData picks stronger movements from 50 and again
// from 100, while 0 leaves the slot open for LogGroup::calculateWeights to fill.
int GenChar1::getLevel(int multiplier) {
    if (multiplier < 2)
        return 0;
    return multiplier == 3 ? 100 : 50;
}

LogType GenChar1::logTypeForDraw(int k) {
    if (k < 1 || k > 5)
        throw std::runtime_error(kBadLogTypeMessage);
    // Relies on Log_1 to Log_5 having consecutive values: a draw of 1 gives Log_1 and a draw of 5
    // gives Log_5.
    return static_cast<LogType>(static_cast<int>(LogType::Log_1) + (k - 1));
}

LogDirection GenChar1::directionForDraw(int value) {
    switch (value) {
    case 1:
        return LogDirection::Left;
    case 2:
        return LogDirection::Right;
    default:
        throw std::runtime_error(kBadDirectionMessage);
    }
}

LogType GenChar1::getRandLogType(int multiplier) {
    // Only god mode brings the heavier logs; the first character never gets the fifth kind.
    int k = 0;
    if (multiplier != 3)
        k = rand.Next(1, 3);
    else if (character == Character::Character1)
        k = rand.Next(1, 5);
    else
        k = rand.Next(1, 6);
    return logTypeForDraw(k);
}

LogDirection GenChar1::getRandDirection() {
    // Next excludes its upper bound, so this yields 1 or 2; a 3 would make directionForDraw throw.
    return directionForDraw(rand.Next(1, 3));
}

LogDirection GenChar1::getOtherDir(LogDirection dir) {
    return dir == LogDirection::Left ? LogDirection::Right : LogDirection::Left;
}

int GenChar1::scoreMultiplierFor(int groups, int multiplier) {
    // A group can only keep or raise the multiplier, and the chance grows with the run.
    switch (multiplier) {
    case 1:
        if (groups <= 3)
            return 1;
        // The draw runs from 1 to 99, so 39 of 99 values raise the multiplier here and 74 of 99 in
        // later groups. Groups up to 3 return above without using a draw.
        if (groups <= 5)
            return rand.Next(1, 100) < 40 ? 2 : 1;
        return rand.Next(1, 100) < 75 ? 2 : 1;
    case 2:
        if (groups <= 8)
            return 2;
        if (groups <= 12)
            return rand.Next(1, 100) < 40 ? 3 : 2;
        return rand.Next(1, 100) < 75 ? 3 : 2;
    default:
        return 3;
    }
}

LogGroup GenChar1::genRandom1(int groups, int multiplier) {
    // No pattern exists for other multipliers and the group would never fill.
    if (multiplier < 1 || multiplier > 3)
        multiplier = 1;

    const int scoreMultiplier = scoreMultiplierFor(groups, multiplier);
    // Speed grows by 0.125 per group and 0.8 per multiplier step. Group 1 at multiplier 1 gets
    // 0.125 + 1.7 = 1.825, and at multiplier 3 it gets 3.425. The showUdivitelna argument below
    // turns true above 2.0, which multiplier 1 reaches at group 3 with 2.075.
    const float timeMultiplier =
        std::min(static_cast<float>(kMaxTimeMultiplier),
                 static_cast<float>(multiplier - 1) * 0.8f + (static_cast<float>(groups) * 0.125f + 1.7f));
    LogGroup group(character, timeMultiplier, timeMultiplier > 2.0f, true, scoreMultiplier, groups);

    // Type and side are drawn once and shared by the patterns of this group, except
    // genPattern_Rand, which draws its own.
    const LogType type = getRandLogType(multiplier);
    const LogDirection dir = getRandDirection();
    const int level = getLevel(multiplier);
    // Every pattern caps its repetitions far below this, so clamping only guards the multiplication.
    const int num = std::min(groups, INT_MAX / 4) * 4;

    // One pass appends one pattern, so a large group may mix several. A pattern that overshoots is
    // cut off by addLogData, not here.
    while (!group.isLogGroupFull()) {
        // The flag outlives this call, so only the first group after a reset gets the leading
        // beat.
        if (!hasFirstGroup) {
            hasFirstGroup = true;
            group.addLogData(rand, LogType::Empty, dir, 0);
        }
        // At multiplier 1 the condition stops before the draw and uses none. Otherwise 14 of 100
        // values put a barrel and a beat ahead of the pattern, tested again on each pass. Neither
        // slot counts as a log, so they bring the group no closer to full.
        if (multiplier >= 2 && rand.Next(0, 100) >= 86) {
            group.addLogData(rand, LogType::TNT_2, dir, 0);
            group.addLogData(rand, LogType::Empty, dir, 0);
        }
        if (multiplier == 1) {
            switch (rand.Next(1, 3)) {
            case 1:
                genPattern_10(group, type, dir, num, 6, level);
                break;
            default:
                genPattern_Rand(group, num, 12, level, 1);
                break;
            }
        } else if (multiplier == 2) {
            // Draws 1 to 5, so the default case stands for 5 alone. A new pattern needs both a
            // case and a higher upper bound here.
            switch (rand.Next(1, 6)) {
            case 1:
                genPattern_10(group, type, dir, num, 6, level);
                break;
            case 2:
                genPattern_10100(group, type, dir, num, 6, level);
                break;
            case 3:
                genPattern_10_dir(group, type, dir, num, 6, level);
                break;
            case 4:
                genPattern_1010_dir(group, type, dir, num, 6, level);
                break;
            default:
                genPattern_Rand(group, num, 12, level, 2);
                break;
            }
        } else {
            // Draws 1 to 9, with the default case taking 9. The last three patterns also draw
            // their repetition cap: 2 to 4 for cases 7 and 8, 2 to 6 for the default.
            switch (rand.Next(1, 10)) {
            case 1:
                genPattern_10(group, type, dir, num, 6, level);
                break;
            case 2:
                genPattern_10100(group, type, dir, num, 6, level);
                break;
            case 3:
                genPattern_10_dir(group, type, dir, num, 6, level);
                break;
            case 4:
                genPattern_1010_dir(group, type, dir, num, 6, level);
                break;
            case 5:
                genPattern_11(group, type, dir, num, 8, level);
                break;
            case 6:
                genPattern_Rand(group, num, 12, level, 3);
                break;
            case 7: {
                const int max = rand.Next(2, 5);
                genPattern_111_dir_1(group, type, dir, num, max, level);
                break;
            }
            case 8: {
                const int max = rand.Next(2, 5);
                genPattern_111_dir_111(group, type, dir, num, max, level);
                break;
            }
            default: {
                const int max = rand.Next(2, 7);
                genPattern_10101_dir_10101(group, type, dir, num, max, level);
                break;
            }
            }
        }
    }

    // The multiplier was normalised on entry, so the default case means 3. The pause shrinks from
    // 3 to 2 to 0 as the multiplier rises.
    switch (multiplier) {
    case 1:
        pauseLen = 3;
        break;
    case 2:
        pauseLen = 2;
        break;
    default:
        pauseLen = 0;
        break;
    }
    return group;
}

// In the pattern names a 1 is a log, a 0 an empty beat and dir a change of side. Group 1 passes
// num = 4 and gets four repetitions; from group 2 on, num is at least 8 and the cap of 6 decides.
void GenChar1::genPattern_10(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level) {
    for (int i = 0, n = std::min(num, max); i < n; ++i) {
        g.addLogData(rand, type, dir, level);
        g.addLogData(rand, LogType::Empty, dir, 0);
    }
}

void GenChar1::genPattern_10100(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level) {
    for (int i = 0, n = std::min(num, max); i < n; ++i) {
        g.addLogData(rand, type, dir, level);
        g.addLogData(rand, LogType::Empty, dir, 0);
        g.addLogData(rand, type, dir, level);
        g.addLogData(rand, LogType::Empty, dir, 0);
        g.addLogData(rand, LogType::Empty, dir, 0);
    }
}

void GenChar1::genPattern_10_dir(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level) {
    for (int i = 0, n = std::min(num, max); i < n; ++i) {
        g.addLogData(rand, type, dir, level);
        g.addLogData(rand, LogType::Empty, dir, 0);
        // Flips the local copy only, so the caller's side is unchanged. The beat just added
        // already separates the two sides, and addLogData inserts no further one.
        dir = getOtherDir(dir);
    }
}

void GenChar1::genPattern_1010_dir(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level) {
    for (int i = 0, n = std::min(num, max); i < n; ++i) {
        g.addLogData(rand, type, dir, level);
        g.addLogData(rand, LogType::Empty, dir, 0);
        g.addLogData(rand, type, dir, level);
        g.addLogData(rand, LogType::Empty, dir, 0);
        dir = getOtherDir(dir);
    }
}

void GenChar1::genPattern_11(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level) {
    for (int i = 0, n = std::min(num, max); i < n; ++i) {
        g.addLogData(rand, type, dir, level);
        // The second slot is a log for 95 of 99 values. Only in the remaining cases is a second
        // draw made, which gives a barrel for 49 of 99 values and an empty beat otherwise.
        if (rand.Next(1, 100) >= 5)
            g.addLogData(rand, type, dir, level);
        else if (rand.Next(1, 100) >= 51)
            g.addLogData(rand, LogType::TNT_2, dir, level);
        else
            g.addLogData(rand, LogType::Empty, dir, 0);
    }
}

// No beats are added here: addLogData inserts one at each change of side, both before the single
// log and before the next repetition.
void GenChar1::genPattern_111_dir_1(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level) {
    const LogDirection other = getOtherDir(dir);
    for (int i = 0, n = std::min(num, max); i < n; ++i) {
        g.addLogData(rand, type, dir, level);
        g.addLogData(rand, type, dir, level);
        g.addLogData(rand, type, dir, level);
        g.addLogData(rand, type, other, level);
    }
}

void GenChar1::genPattern_111_dir_111(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level) {
    const LogDirection other = getOtherDir(dir);
    for (int i = 0, n = std::min(num, max); i < n; ++i) {
        for (int k = 0; k < 3; ++k)
            g.addLogData(rand, type, dir, level);
        for (int k = 0; k < 3; ++k)
            g.addLogData(rand, type, other, level);
    }
}

void GenChar1::genPattern_10101_dir_10101(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level) {
    // The beats of this pattern carry the level too.
    const LogDirection other = getOtherDir(dir);
    for (int i = 0, n = std::min(num, max); i < n; ++i) {
        g.addLogData(rand, type, dir, level);
        g.addLogData(rand, LogType::Empty, dir, level);
        g.addLogData(rand, type, dir, level);
        g.addLogData(rand, LogType::Empty, dir, level);
        g.addLogData(rand, type, dir, level);
        g.addLogData(rand, type, other, level);
        // Beats after the switch still carry the first side. This adds no extra spacing, because
        // addLogData separates sides only between two non-empty slots or near a barrel.
        g.addLogData(rand, LogType::Empty, dir, level);
        g.addLogData(rand, type, other, level);
        g.addLogData(rand, LogType::Empty, dir, level);
        g.addLogData(rand, type, other, level);
    }
}

void GenChar1::genPattern_Rand(LogGroup& g, int num, int max, int level, int multiplier) {
    // One type serves the whole pattern, while the side is drawn anew for each repetition.
    const LogType type = getRandLogType(multiplier);
    for (int i = 0, n = std::min(num, max); i < n; ++i) {
        const LogDirection side = getRandDirection();
        // Five of 100 values give a barrel. In genRandom1 this is the only way a group at
        // multiplier 1 can contain one.
        if (rand.Next(0, 100) < 5)
            g.addLogData(rand, LogType::TNT_2, side, level);
        else
            g.addLogData(rand, type, side, level);
        // A beat follows for 69 of 100 values, 31 to 99. Without it, two slots on the same side
        // stand directly next to each other.
        if (rand.Next(0, 100) > 30)
            g.addLogData(rand, LogType::Empty, side, 0);
    }
}

} // namespace grove
