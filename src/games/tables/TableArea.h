#pragma once
// One betting area of a table with what belongs to it in the scene: where chips land, the button
// over it, the chips' container, the player's and the table's totals, what may still be bet and
// the light of a win. Bound as a unit, the way the header and the seats are.
#include <string>

#include "games/tables/TableBets.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace tables {

// The scene's element names of one area; a table without capacity texts or win lights leaves
// those names null.
struct TableAreaNames {
    const char* area;
    const char* button;
    const char* chipContainer;
    const char* userTotalText;
    const char* totalText;
    const char* canBetText;
    const char* winLight;
};

class TableArea {
  public:
    void Bind(ui::Binder& b, const TableAreaNames& names);
    // The area as the betting step keeps it, under the key bets and results carry.
    BetArea ForBets(std::string key) const;

    ui::Ref<ui::Element> area;
    ui::Ref<ui::Button> button;
    ui::Ref<ui::Element> chipContainer;
    ui::Ref<ui::Text> userTotalText;
    ui::Ref<ui::Text> totalText;
    ui::Ref<ui::Text> canBetText;
    ui::Ref<ui::Element> winLight;
};

}  // namespace tables
