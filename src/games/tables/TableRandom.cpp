/*
 * Draws both kinds of number from one engine, and answers a reversed range with its lower end.
 */
#include "games/tables/TableRandom.h"

namespace tables {

int TableRandom::Range(int lo, int hi) {
    if (hi < lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(_mEngine);
}

float TableRandom::Uniform(float lo, float hi) {
    if (!(hi > lo)) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(_mEngine);
}

}  // namespace tables
