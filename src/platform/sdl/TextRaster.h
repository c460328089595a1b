#pragma once
// Lays out marked-up text in DejaVu Sans: runs of one style, wrapped at spaces to a width, lines
// aligned left, centre or right.
#include <string>

#include "ui/Vec.h"

struct SDL_Surface;

namespace platform::sdl {

struct TextStyle {
    ui::Color color;
    int size = 24;       // pixels
    std::string align;   // left, center, right
    int wrapWidth = 0;   // pixels; 0 does not wrap
    bool plain = false;  // typed text: drawn as it is, never read as markup
};

// A new ARGB surface with the text drawn on a transparent ground, or null for empty text.
SDL_Surface* RasterizeText(const std::string& markup, const TextStyle& style);

// The width in pixels of plain text (no markup) in the regular face, for carets.
int MeasurePlain(const std::string& text, int size);

}  // namespace platform::sdl
