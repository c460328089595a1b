#pragma once
// A badge of a recent Dodivu Zez result: the brand's name over its colour, on a blue or red
// ground. The badge is small, so the name is a text of its own, not the ring's lettering shrunk.
#include <array>
#include <string>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace tables {

class DodivuZezBrand : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    // "l", "f", "b", "z" on the blue ground, "a", "v", "t", "h" on the red; any other letter
    // changes nothing.
    void SetCarBrand(const std::string& letter);

    ui::Ref<ui::Image> backgroundImage;
    ui::Ref<ui::Image> carBrandImage;
    ui::Ref<ui::Text> carBrandNameText;
    std::string blueBrandBg, redBrandBg;
    // By brand, in the order of the brand table.
    std::array<std::string, 8> brandSprites, brandNames;
};

}  // namespace tables
