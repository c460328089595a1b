/*
 * Paints a result badge from the brand table, using sprites and names bound beforehand.
 */
#include "games/tables/DodivuZezBrand.h"

#include "games/tables/DodivuZezRun.h"

namespace tables {

void DodivuZezBrand::Bind(ui::Binder& b) {
    b.Field("backgroundImage", backgroundImage);
    b.Field("carBrandImage", carBrandImage);
    b.Field("carBrandNameText", carBrandNameText);
    b.Value("blueBrandBg", blueBrandBg);
    b.Value("redBrandBg", redBrandBg);
    for (size_t i = 0; i < kDodivuZezBrands.size(); ++i) {
        // The bound names come from the table's keys, as in "lamCarBrandSprite", and slot i
        // belongs to table entry i.
        b.Value(std::string(kDodivuZezBrands[i].key) + "CarBrandSprite", brandSprites[i]);
        b.Value(std::string(kDodivuZezBrands[i].key) + "CarBrandName", brandNames[i]);
    }
}

void DodivuZezBrand::SetCarBrand(const std::string& letter) {
    int brand = DodivuZezBrandIndex(letter, true);
    // Stops before -1 could be used as an array index.
    if (brand < 0) return;
    backgroundImage->sprite = kDodivuZezBrands[brand].blue ? blueBrandBg : redBrandBg;
    carBrandImage->sprite = brandSprites[brand];
    carBrandNameText->text = brandNames[brand];
}

}  // namespace tables
