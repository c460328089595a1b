/*
 * Draws styled text into a new surface in two passes. The first cuts the runs into pieces of words
 * or spaces, measures them and gathers them into lines; the second, knowing the widest line and
 * the summed heights, allocates the surface and copies each word onto its line's baseline. Fonts
 * come from the shared cache in both passes, so a piece is drawn in the face it was measured in.
 */
#include "platform/sdl/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/Fonts.h"
#include "platform/sdl/Markup.h"

namespace platform::sdl {

namespace {

struct Piece {
    std::string text;
    // Points into the runs vector of RasterizeText, which must not grow or go away while pieces
    // exist.
    const TextRun* run;
    int width = 0;
    bool space = false;  // spaces may end a line, and are dropped there
};

struct Line {
    std::vector<Piece> pieces;
    int width = 0;
    int ascent = 0;
    int descent = 0;
};

// Adding 0.5 rounds to nearest: 0.5 becomes 128, not 127.
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Moves `line` into `lines` and leaves it fresh for the next words. A line that never held a piece
// takes its height from the regular face at `fallbackSize`, so a blank line still takes up room.
void CloseLine(std::vector<Line>& lines, Line& line, int fallbackSize) {
    while (!line.pieces.empty() && line.pieces.back().space) {
        line.width -= line.pieces.back().width;
        line.pieces.pop_back();
    }
    if (line.ascent == 0 && line.descent == 0) {
        TTF_Font* font = Fonts::Shared().Get(fallbackSize, false);
        line.ascent = TTF_FontAscent(font);
        // SDL_ttf gives the descent as a negative number; lines keep it positive.
        line.descent = -TTF_FontDescent(font);
    }
    lines.push_back(std::move(line));
    line = Line{};
}

}  // namespace

int MeasurePlain(const std::string& text, int size) {
    int w = 0, h = 0;
    if (!text.empty()) TTF_SizeUTF8(Fonts::Shared().Get(size, false), text.c_str(), &w, &h);
    return w;
}

SDL_Surface* RasterizeText(const std::string& markup, const TextStyle& style) {
    std::vector<TextRun> runs;
    if (style.plain)
        runs.push_back({markup, style.color, style.size, false, false});
    else
        runs = ParseMarkup(markup, style.color, style.size);
    // Split into words, each keeping the spaces after it as a piece of its own.
    std::vector<Line> lines;
    Line line;
    for (const TextRun& run : runs) {
        if (run.lineBreak) {
            CloseLine(lines, line, style.size);
            continue;
        }
        TTF_Font* font = Fonts::Shared().Get(run.size, run.bold);
        size_t i = 0;
        while (i < run.text.size()) {
            // Cutting at the space byte cannot split a UTF-8 character, whose other bytes are all
            // 0x80 or above.
            bool space = run.text[i] == ' ';
            size_t j = i;
            while (j < run.text.size() && (run.text[j] == ' ') == space) ++j;
            Piece piece{run.text.substr(i, j - i), &run, 0, space};
            int h = 0;
            TTF_SizeUTF8(font, piece.text.c_str(), &piece.width, &h);
            // A word wider than the wrap stays whole on a line of its own, since an empty line is
            // never closed here. With a wrap of 100, a line at 76 and a word of 30 make 106, so
            // the word moves down.
            if (!space && style.wrapWidth > 0 && line.width > 0 && line.width + piece.width > style.wrapWidth)
                CloseLine(lines, line, style.size);
            if (!(space && line.pieces.empty() && !lines.empty())) {  // no leading spaces on wrapped lines
                line.width += piece.width;
                line.ascent = std::max(line.ascent, TTF_FontAscent(font));
                line.descent = std::max(line.descent, -TTF_FontDescent(font));
                line.pieces.push_back(std::move(piece));
            }
            i = j;
        }
    }
    // Empty text still makes one line, of zero width, which returns null below. A break at the
    // very end adds no further line.
    if (!line.pieces.empty() || lines.empty()) CloseLine(lines, line, style.size);

    int width = 0, height = 0;
    for (auto& l : lines) {
        width = std::max(width, l.width);
        height += l.ascent + l.descent;
    }
    if (width == 0 || height == 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    int y = 0;
    for (auto& l : lines) {
        // An alignment other than "left" or "right", the empty default included, centres the line.
        int x = style.align == "left" ? 0 : style.align == "right" ? width - l.width : (width - l.width) / 2;
        for (auto& piece : l.pieces) {
            if (!piece.space) {
                const TextRun& run = *piece.run;
                TTF_Font* font = Fonts::Shared().Get(run.size, run.bold);
                SDL_Color color{Channel(run.color.r), Channel(run.color.g), Channel(run.color.b),
                                Channel(run.color.a)};
                if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, piece.text.c_str(), color)) {
                    // Copy, not blend: blending onto a transparent ground would darken the edges.
                    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
                    // Lowers smaller faces onto the common baseline: a font of ascent 20 on a line
                    // of ascent 30 starts 10 pixels down.
                    SDL_Rect at{x, y + l.ascent - TTF_FontAscent(font), glyphs->w, glyphs->h};
                    SDL_BlitSurface(glyphs, nullptr, out, &at);
                    SDL_FreeSurface(glyphs);
                }
            }
            x += piece.width;
        }
        y += l.ascent + l.descent;
    }
    return out;
}

}  // namespace platform::sdl
