#pragma once
// Sprites drawn from descriptions instead of art: assets/atlas/*.json hold families of sprites,
// each a name pattern ("poker_{suit}_{rank}"), the values its parts may take ("*" takes any run
// of letters, digits and underscores), and a list of shapes (rectangles, ellipses, rings,
// polygons, lines, glyphs) in the family's own units, y down.
// A sprite is rasterized at the pixel size it is drawn at, so it stays sharp at any size.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::sdl {

// Straight (not premultiplied) ARGB pixels, row by row from the top.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

class SpriteAtlas {
  public:
    // Reads every description under `folder`; throws std::runtime_error naming a bad file.
    explicit SpriteAtlas(const std::string& folder);
    ~SpriteAtlas();

    bool Has(const std::string& name) const;
    // Null when no family draws this name.
    std::optional<Bitmap> Rasterize(const std::string& name, int width, int height) const;
    // The nominal size of a sprite in its description, when it has one.
    std::optional<std::pair<int, int>> NominalSize(const std::string& name) const;

    struct Family;
    struct Match;

  private:
    std::optional<Match> Resolve(const std::string& name) const;
    std::vector<std::unique_ptr<Family>> _mFamilies;
};

}  // namespace platform::sdl
