/*
 * Holds the fixed table of stake levels and looks one up by the id a client joins with.
 */
#include "games/viduvo/ViduVoLevels.h"

namespace devserver::viduvo {

const std::vector<LevelConfig>& LevelConfigs() {
    static const std::vector<LevelConfig> levels = {
        {1, 1, "Beginner", 10 * kMinorPerUnit, 2}, {2, 2, "Advanced", 50 * kMinorPerUnit, 2},
        {3, 3, "Master", 200 * kMinorPerUnit, 2},  {11, 4, "Family", 10 * kMinorPerUnit, 4},
        {12, 5, "Club", 50 * kMinorPerUnit, 4},    {13, 6, "Royal", 500 * kMinorPerUnit, 4},
    };
    return levels;
}

// An id without a row, such as 4, gives an empty result.
std::optional<LevelConfig> FindLevelConfig(int id) {
    for (const LevelConfig& level : LevelConfigs())
        if (level.id == id) return level;
    return std::nullopt;
}

}  // namespace devserver::viduvo
