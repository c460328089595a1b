/*
 * Opens a font file once per clamped size and weight and hands out the same handle afterwards,
 * from one table shared by the whole process.
 */
#include "platform/sdl/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

namespace platform::sdl {

namespace {

struct FontTable {
    std::map<std::pair<int, bool>, TTF_Font*> open;
    // Fonts must be closed while the library is still up, so the quit comes last.
    ~FontTable() {
        for (auto& [key, font] : open) TTF_CloseFont(font);
        if (TTF_WasInit()) TTF_Quit();
    }
};

FontTable& Table() {
    static FontTable table;
    return table;
}

}  // namespace

Fonts::Fonts() {
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw std::runtime_error(std::string("font library: ") + TTF_GetError());
}

Fonts& Fonts::Shared() {
    static Fonts fonts;
    Table();
    return fonts;
}

TTF_Font* Fonts::Get(int pixelSize, bool bold) {
    // Clamping before the key is built lets sizes 2 and 4 share one entry.
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto& open = Table().open;
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = open.find(key); it != open.end()) return it->second;
    const char* path = bold ? FONT_BOLD : FONT_REGULAR;
    TTF_Font* font = TTF_OpenFont(path, pixelSize);
    if (!font) throw std::runtime_error(std::string("cannot open font ") + path + ": " + TTF_GetError());
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    open[key] = font;
    return font;
}

}  // namespace platform::sdl
