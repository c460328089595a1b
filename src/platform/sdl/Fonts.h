#pragma once
// DejaVu Sans in every size the screens ask for, opened once. DejaVu carries the rupee sign and
// the card suits.
struct _TTF_Font;

namespace platform::sdl {

class Fonts {
  public:
    // Initialises the font library on first use; throws std::runtime_error when a font is missing.
    static Fonts& Shared();
    _TTF_Font* Get(int pixelSize, bool bold);

  private:
    Fonts();
};

}  // namespace platform::sdl
