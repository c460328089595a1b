/*
 * Fills one area's references from the scene's element names and packs them into the BetArea that
 * TableBets works on.
 */
#include "games/tables/TableArea.h"

namespace tables {

void TableArea::Bind(ui::Binder& b, const TableAreaNames& names) {
    b.Field(names.area, area);
    b.Field(names.button, button);
    b.Field(names.chipContainer, chipContainer);
    b.Field(names.userTotalText, userTotalText);
    b.Field(names.totalText, totalText);
    // Optional: a null name is not bound, so the reference keeps its default.
    if (names.canBetText) b.Field(names.canBetText, canBetText);
    if (names.winLight) b.Field(names.winLight, winLight);
}

BetArea TableArea::ForBets(std::string key) const {
    return {std::move(key), area, chipContainer, userTotalText, totalText};
}

}  // namespace tables
