#pragma once
// The stakes a player may join ViduVo at: three levels for two players and three for four.
#include <optional>
#include <string>
#include <vector>

#include "wallet/Money.h"

namespace devserver::viduvo {

struct LevelConfig {
    int id;
    int level;  // picks the button's picture
    const char* title;
    Minor joinAmount;
    int players;  // 2 or 4
    const char* PlayersType() const { return players == 2 ? "TWP" : "FP"; }
};

const std::vector<LevelConfig>& LevelConfigs();
std::optional<LevelConfig> FindLevelConfig(int id);

// The share of the pot the house keeps, in percent.
inline constexpr int kFeePercent = 10;
inline Minor WinAmount(Minor joinAmount, int players) {
    Minor pot = joinAmount * players;
    return pot - pot * kFeePercent / 100;
}

}  // namespace devserver::viduvo
