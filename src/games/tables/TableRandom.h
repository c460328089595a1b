#pragma once
// The table's random draws: where a chip lands in an area and how many chips each winner gets.
// Screens draw through one of these so that tests can script the draws.
#include <memory>
#include <random>

namespace tables {

class TableRandom {
  public:
    virtual ~TableRandom() = default;
    // A whole number from lo to hi, both included.
    virtual int Range(int lo, int hi);
    // A number from lo to hi.
    virtual float Uniform(float lo, float hi);

  private:
    std::mt19937 _mEngine{std::random_device{}()};
};

}  // namespace tables
