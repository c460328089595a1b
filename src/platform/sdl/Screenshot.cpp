/*
 * Draws engine frames into an in-memory SDL surface and moves pixels to and from PNG files. A
 * Screenshotter builds its surface, software renderer and Renderer once and reuses them for each
 * capture. Capture draws, flushes and copies the surface into a Bitmap that no longer depends on
 * it, and Save passes that Bitmap to SavePng. LoadPng reads a file back into the same packed ARGB
 * words. The constructor reports failure by throwing, SavePng by returning a text, LoadPng by
 * returning an empty optional.
 */
#include "platform/sdl/Screenshot.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/sdl/Renderer.h"
#include "ui/Engine.h"

namespace platform::sdl {

struct Screenshotter::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    // Teardown runs opposite to setup: the Renderer was built on `sdl`, and `sdl` draws into
    // `surface`. The explicit reset is needed because members are destroyed only after this body,
    // when `sdl` would already be gone. The null checks cover a constructor that threw halfway.
    ~Impl() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

Screenshotter::Screenshotter(std::shared_ptr<const SpriteAtlas> atlas) : _mImpl(std::make_unique<Impl>()) {
    const int w = static_cast<int>(ui::Engine::kCanvasWidth), h = static_cast<int>(ui::Engine::kCanvasHeight);
    _mImpl->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!_mImpl->surface) throw std::runtime_error(std::string("screenshot surface: ") + SDL_GetError());
    _mImpl->sdl = SDL_CreateSoftwareRenderer(_mImpl->surface);
    if (!_mImpl->sdl) throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    _mImpl->renderer = std::make_unique<Renderer>(_mImpl->sdl, std::move(atlas));
}

// Defaulted here because unique_ptr needs the complete Impl to delete it.
Screenshotter::~Screenshotter() = default;

Renderer& Screenshotter::renderer() {
    return *_mImpl->renderer;
}

Bitmap Screenshotter::Capture(ui::Engine& engine) {
    return Capture(engine, Interaction{});
}

Bitmap Screenshotter::Capture(ui::Engine& engine, const Interaction& interaction) {
    _mImpl->renderer->Draw(engine, interaction);
    // SDL may batch draw calls, so without the flush the surface could still lack part of the
    // frame.
    SDL_RenderFlush(_mImpl->sdl);
    SDL_Surface* s = _mImpl->surface;
    Bitmap out{s->w, s->h, std::vector<uint32_t>(static_cast<size_t>(s->w * s->h))};
    SDL_LockSurface(s);
    // Copied row by row because the surface's pitch may exceed w * 4 bytes, while the Bitmap has
    // no padding.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out.pixels[static_cast<size_t>(y * s->w)],
                    static_cast<const uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
    SDL_UnlockSurface(s);
    for (auto& p : out.pixels) p |= 0xFF000000u;  // the frame is opaque
    return out;
}

std::string Screenshotter::Save(ui::Engine& engine, const std::string& path) {
    return SavePng(Capture(engine), path);
}

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string SavePng(const Bitmap& bitmap, const std::string& path) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return "cannot write " + path + ": " + std::strerror(errno);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory";
    }
    std::vector<uint8_t> row(static_cast<size_t>(bitmap.width) * 4);
    // No error callback was given, so libpng reports a failure by jumping back here. `row` is
    // built before this point so that the jump skips no constructor or destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "cannot encode " + path;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width), static_cast<png_uint_32>(bitmap.height),
                 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);  // screenshots are taken often; speed matters more than size
    png_write_info(png, info);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            uint32_t p = bitmap.pixels[static_cast<size_t>(y * bitmap.width + x)];
            uint8_t* o = &row[static_cast<size_t>(x) * 4];
            // PNG wants the bytes in R, G, B, A order: 0xFF123456 becomes 12 34 56 FF.
            o[0] = static_cast<uint8_t>(p >> 16), o[1] = static_cast<uint8_t>(p >> 8),
            o[2] = static_cast<uint8_t>(p), o[3] = static_cast<uint8_t>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may fail to reach the disk only now, and FileCloser drops the result of
    // fclose.
    if (std::fflush(file.get()) != 0) return "cannot write " + path;
    return "";
}

std::optional<Bitmap> LoadPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // Set between the two calls because the first one fills in the file's own format, and the
    // second converts to whatever stands here.
    image.format = PNG_FORMAT_BGRA;  // little-endian ARGB words
    Bitmap out{static_cast<int>(image.width), static_cast<int>(image.height),
               std::vector<uint32_t>(static_cast<size_t>(image.width) * image.height)};
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

}  // namespace platform::sdl
