/*
 * Runs the SDL window: polls its events, turns them into presses, edits, slides and scrolls on the
 * element tree, and shows the drawn picture. What the player holds, focuses or has open changes at
 * once in the interaction state, while edits, taps, slides and selections are posted to the engine
 * as closures that test their element again when they run. Events are handled first, then the
 * engine's frame, then drawing, so a touch is tested against the placement of the last picture
 * drawn. The main loop draws only when something visible changed, and otherwise sleeps until an
 * event, a timer or a posted job.
 */
#include "platform/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlPlatform.h"
#include "ui/Controls.h"
#include "ui/Engine.h"
#include "ui/Touch.h"

namespace platform::sdl {

namespace {

constexpr float kDragSlop = 8;    // canvas pixels a press may move before it becomes a scroll
constexpr float kWheelStep = 60;  // canvas pixels per wheel notch

using ui::ControlAt;

// The nearest list wins, counting the element itself, so a list nested in another scrolls alone.
// Null gives null, so a touch that hit nothing can be passed straight in.
ui::ScrollList* ScrollListAbove(ui::Element* e) {
    for (; e; e = e->parent())
        if (auto* list = e->Get<ui::ScrollList>()) return list;
    return nullptr;
}

// Erases one UTF-8 character from the end: bytes of the form 10xxxxxx are popped until the lead
// byte has gone too. For "é" (C3 A9), A9 & C0 is 80, so the loop goes on; C3 & C0 is C0, so it
// stops after that byte. Empty text stays empty.
void DropLastCodePoint(std::string& text) {
    while (!text.empty()) {
        bool continuation = (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80;
        text.pop_back();
        if (!continuation) break;
    }
}

}  // namespace

// The SDL objects and the state of the gesture in progress. MouseDown sets the press, the slider
// drag and the scroll candidate, MouseMove may turn the press into a scroll, and MouseUp clears
// them all.
struct Window::Impl {
    ui::Engine& engine;
    SdlPlatform& platform;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    // The picture is drawn into this canvas-sized texture, which keeps it between frames so that
    // a frame draws only what changed, and copied to the window to be presented; a window's own
    // buffers hold nothing certain after a present. Null where the renderer has no texture
    // targets: every frame is then drawn whole into the window.
    SDL_Texture* canvas = nullptr;
    Interaction interaction;
    ui::Ref<ui::Element> sliderDrag;
    // The list under the press; it becomes `scrolling` only once the pointer has moved past
    // kDragSlop.
    ui::Ref<ui::ScrollList> scrollCandidate;
    ui::Ref<ui::ScrollList> scrolling;
    ui::Vec2 pressAt;
    // The list's position at the press. Each move is computed from this and pressAt, not from the
    // move before, so rounding and clamping do not add up.
    float scrollStart = 0;
    // What the picture shows beyond the element tree changed (a press, a focus, an open list, the
    // window uncovered or resized): the next frame is drawn whatever the tree says.
    bool mustDraw = true;
    // Whether the last picture drawn showed the caret; a difference from CaretShown is what makes
    // a blink draw a frame.
    bool caretDrawn = false;
    bool redrawAlways = false;
    // Out of sight: hidden, minimised or sent to the background. Losing the keyboard focus to
    // another window is not: this one may still be on screen beside it.
    bool hidden = false;
    ActionObserver observer;

    Impl(ui::Engine& e, SdlPlatform& p) : engine(e), platform(p) {}

    // Runs where the engine applies the action, so that it is heard in the order of its effects.
    std::function<void(const std::string&, const ui::Element*, const std::string&)> Heard() const {
        // The closure keeps its own copy, so actions already posted still reach the observer that
        // was set when they were made.
        ActionObserver o = observer;
        return [o](const std::string& verb, const ui::Element* e, const std::string& argument) {
            if (o) o(verb, e, argument);
        };
    }

    void DrawFrame() {
        if (!canvas) {
            renderer->Invalidate();
            renderer->Draw(engine, interaction);
            return;
        }
        SDL_SetRenderTarget(sdl, canvas);
        renderer->Draw(engine, interaction);
        SDL_SetRenderTarget(sdl, nullptr);
    }

    void Present() {
        if (canvas) {
            // At the canvas's own size the copy is exact and covers the window: no filtering and
            // no clearing, which a software GL pays for on every pixel of every present.
            int w = 0, h = 0, cw = 0, ch = 0;
            SDL_GetRendererOutputSize(sdl, &w, &h);
            SDL_QueryTexture(canvas, nullptr, nullptr, &cw, &ch);
            const bool exact = w == cw && h == ch;
            SDL_SetTextureScaleMode(canvas, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            SDL_RenderSetClipRect(sdl, nullptr);
            // At another size the logical size keeps the canvas's proportions and leaves bars,
            // which the copy does not cover. A 1280 x 1024 output shows the picture at scale 1
            // with 152 pixels above and below, cleared to black here.
            if (!exact) {
                SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
                SDL_RenderClear(sdl);
            }
            SDL_RenderCopy(sdl, canvas, nullptr, nullptr);
        }
        SDL_RenderPresent(sdl);
    }

    void Draw() {
        if (redrawAlways) renderer->Invalidate();  // every frame drawn whole, to compare with
        DrawFrame();
        Present();
        mustDraw = false;
        caretDrawn = interaction.focused && CaretShown(engine.Time());
    }

    // Besides the tree, three things call for a picture: a forced redraw, a change noted in
    // mustDraw, and a caret that has blinked since the last one.
    void DrawIfChanged() {
        bool caret = interaction.focused && CaretShown(engine.Time());
        if (redrawAlways || mustDraw || caret != caretDrawn || engine.PictureChanged()) Draw();
    }

    // The order matters: the renderer's cached textures and the canvas belong to the SDL renderer,
    // and that belongs to the window. The tests are needed because the constructor can throw while
    // some of these are still null.
    ~Impl() {
        renderer.reset();
        if (canvas) SDL_DestroyTexture(canvas);
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // SDL counts y down from the top and the canvas counts it up from the bottom: with a height of
    // 720, y = 700 becomes 20. The input must already be in logical units, as SDL delivers button
    // and motion events once a logical size is set.
    ui::Vec2 Canvas(int x, int y) const {
        return {static_cast<float>(x), ui::Engine::kCanvasHeight - static_cast<float>(y)};
    }

    ui::Element* Under(ui::Vec2 point) const {
        const Placed* hit = ui::TouchedAt(renderer->LastPlacement(), point);
        return hit ? hit->element : nullptr;
    }

    // The focus goes at once, but the text is read only when the closure runs: typed text travels
    // through PostInput too, and may not have been applied yet.
    void EndEdit() {
        ui::Ref<ui::Element> focused = interaction.focused;
        interaction.focused.reset();
        SDL_StopTextInput();
        engine.PostInput([focused, heard = Heard()] {
            if (focused)
                if (auto* in = focused->Get<ui::Input>()) {
                    heard("type", focused.get(), in->text());
                    in->onEndEdit.Invoke(in->text());
                }
        });
    }

    // The text is read, edited and written back inside the closure, so two keys handled in one
    // batch build on each other instead of both starting from the same old text. The target is the
    // input focused now, even if the focus moves before the closure runs.
    void EditFocused(const std::function<void(std::string&)>& edit) {
        ui::Ref<ui::Element> focused = interaction.focused;
        engine.PostInput([focused, edit] {
            if (!focused) return;
            auto* in = focused->Get<ui::Input>();
            if (!in || !in->interactable) return;
            std::string text = in->text();
            edit(text);
            in->SetText(text);
        });
    }

    // Maps the pointer's x across the control to 0 to 1: with x0 = 100 and a width of 200, x = 150
    // gives 0.25 and x = 400 is clamped to 1. A control without width gives 0 rather than a
    // division by zero.
    void SetSliderFrom(ui::Vec2 point) {
        ui::Ref<ui::Element> e = sliderDrag;
        if (!e) return;
        ui::Rect r = e->WorldRect();
        float v = r.Width() > 0 ? std::clamp((point.x - r.x0) / r.Width(), 0.0f, 1.0f) : 0;
        engine.PostInput([e, v] {
            if (e)
                if (auto* s = e->Get<ui::Slider>(); s && s->interactable) s->SetValue(v);
        });
    }

    void MouseDown(ui::Vec2 point) {
        engine.SetPointer(point);
        if (ui::Element* open = interaction.openDropdown.get()) {
            auto* d = open->Get<ui::Dropdown>();
            DropdownList list = ListGeometry(open->WorldRect(), d ? d->options.size() : 0);
            int option = list.OptionAt(point);
            ui::Ref<ui::Element> ref = open;
            // The list closes below whether or not an option was hit; only a hit posts a
            // selection.
            if (option >= 0)
                engine.PostInput([ref, option, heard = Heard()] {
                    if (ref)
                        if (auto* dd = ref->Get<ui::Dropdown>(); dd && dd->interactable) {
                            heard("select", ref.get(), std::to_string(option));
                            dd->SetValue(option);
                        }
                });
            interaction.openDropdown.reset();
            return;  // a touch on an open list goes no further
        }
        ui::Element* under = Under(point);
        ui::Element* control = ControlAt(under);
        // A press anywhere else ends the edit, also one on no control at all; a press on the
        // focused input itself keeps it.
        if (interaction.focused && interaction.focused.get() != control) EndEdit();
        pressAt = point;
        // Noted before the return for a missing control, so that a drag begun on a bare part of a
        // list scrolls it as well.
        scrollCandidate = ScrollListAbove(under);
        if (scrollCandidate) scrollStart = scrollCandidate->verticalPosition;
        if (!control) return;
        if (auto* b = control->Get<ui::Button>()) {
            // This only marks the button as held; the click is posted by MouseUp.
            if (b->interactable && b->TakesTapAt(engine.Time())) interaction.pressed = control;
        } else if (auto* in = control->Get<ui::Input>()) {
            if (in->interactable && interaction.focused.get() != control) {
                interaction.focused = control;
                SDL_StartTextInput();
            }
        } else if (auto* d = control->Get<ui::Dropdown>()) {
            if (d->interactable && !d->options.empty()) interaction.openDropdown = control;
        } else if (auto* s = control->Get<ui::Slider>()) {
            if (s->interactable) {
                sliderDrag = control;
                // The slider jumps to the pointer on the press, without waiting for a move.
                SetSliderFrom(point);
            }
        }
    }

    void MouseMove(ui::Vec2 point, bool held) {
        engine.SetPointer(point);
        if (ui::Element* open = interaction.openDropdown.get()) {
            auto* d = open->Get<ui::Dropdown>();
            int hovered = ListGeometry(open->WorldRect(), d ? d->options.size() : 0).OptionAt(point);
            if (hovered != interaction.hoveredOption) mustDraw = true;
            interaction.hoveredOption = hovered;
        }
        if (!held) return;
        mustDraw = true;  // a press may turn into a scroll and lose its shade
        // A slider drag takes the whole gesture, so a slider inside a list does not scroll the
        // list.
        if (sliderDrag) {
            SetSliderFrom(point);
            return;
        }
        // Only vertical movement counts: 8 pixels is still a press, 9 is a scroll. Once begun, the
        // scroll goes on even if the pointer returns to where it started.
        if (!scrolling && scrollCandidate && std::abs(point.y - pressAt.y) > kDragSlop) {
            scrolling = scrollCandidate;
            interaction.pressed.reset();  // the press became a scroll
        }
        if (ui::ScrollList* list = scrolling.get()) {
            float range = ScrollRange(*list);
            // The range is the distance in pixels that takes the position from 0 to 1. Starting at
            // 1 with a range of 500, a drag 100 up gives 1 - 100 / 500 = 0.8. With no range the
            // list stays put and nothing is divided by zero.
            if (range > 0)
                list->verticalPosition = std::clamp(scrollStart - (point.y - pressAt.y) / range, 0.0f, 1.0f);
        }
    }

    void MouseUp(ui::Vec2 point) {
        ui::Ref<ui::Element> pressed = interaction.pressed;
        interaction.pressed.reset();
        // A slide is reported once, on release, with the value the slider holds when the closure
        // runs.
        if (ui::Ref<ui::Element> slid = sliderDrag; slid && observer)
            engine.PostInput([slid, heard = Heard()] {
                if (slid)
                    if (auto* s = slid->Get<ui::Slider>())
                        heard("slide", slid.get(), std::to_string(s->value()));
            });
        sliderDrag.reset();
        scrolling.reset();
        scrollCandidate.reset();
        // A tap needs the release over the control that was pressed. A press that became a scroll
        // was cleared in MouseMove, so it taps nothing.
        if (pressed && ControlAt(Under(point)) == pressed.get())
            engine.PostInput([pressed, heard = Heard()] {
                // Between the release and this closure the button may have been destroyed, hidden
                // or disabled.
                if (!pressed || !pressed->ActiveInHierarchy()) return;
                if (auto* b = pressed->Get<ui::Button>(); b && b->interactable) {
                    heard("tap", pressed.get(), "");
                    b->onClick.Invoke();
                }
            });
    }

    void Wheel(ui::Vec2 point, float notches) {
        ui::ScrollList* list = ScrollListAbove(Under(point));
        if (!list) return;
        float range = ScrollRange(*list);
        // The position grows with positive notches: with a range of 600, one notch adds 60 / 600 =
        // 0.1.
        if (range > 0)
            list->verticalPosition =
                std::clamp(list->verticalPosition + notches * kWheelStep / range, 0.0f, 1.0f);
    }

    void Key(const SDL_KeyboardEvent& key) {
        SDL_Keycode code = key.keysym.sym;
        if (code == SDLK_ESCAPE || code == SDLK_AC_BACK) {
            // Back closes an open list first and goes no further; only the next press reaches the
            // engine.
            if (interaction.openDropdown) {
                interaction.openDropdown.reset();
                return;
            }
            if (observer) observer("key", nullptr, "back");
            engine.PressBackKey();
            return;
        }
        if (!interaction.focused) return;
        bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
        if (code == SDLK_BACKSPACE) {
            EditFocused(DropLastCodePoint);
        } else if (code == SDLK_RETURN || code == SDLK_KP_ENTER) {
            EndEdit();
        } else if (ctrl && code == SDLK_v) {
            std::string pasted = platform.Clipboard();
            // Line breaks are dropped, not replaced: "a\nb" is pasted as "ab".
            std::erase_if(pasted, [](char c) { return c == '\n' || c == '\r'; });
            EditFocused([pasted](std::string& text) { text += pasted; });
        }
    }

    // Several window events can tell of the same change, such as shown and then restored; the
    // engine hears only of real changes.
    void SetHidden(bool nowHidden) {
        if (hidden == nowHidden) return;
        hidden = nowHidden;
        engine.PostApplicationVisible(!nowHidden);
    }

    void Events() {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            // Hovering and the loop's own wake-ups change nothing a player sees by themselves.
            if (ev.type != SDL_MOUSEMOTION && ev.type < SDL_USEREVENT) mustDraw = true;
            switch (ev.type) {
                case SDL_QUIT:
                    platform.Quit();
                    break;
                case SDL_KEYDOWN:
                    Key(ev.key);
                    break;
                // The textures drawn into, the canvas among them, may have lost their contents, so
                // the next frame cannot build on the last one.
                case SDL_RENDER_TARGETS_RESET:
                case SDL_RENDER_DEVICE_RESET:
                    renderer->Invalidate();
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) renderer->Invalidate();
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                        ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        engine.PostApplicationFocus(ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                    if (ev.window.event == SDL_WINDOWEVENT_HIDDEN ||
                        ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        SetHidden(true);
                    if (ev.window.event == SDL_WINDOWEVENT_SHOWN ||
                        ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                        ev.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                        SetHidden(false);
                    if (ev.window.event == SDL_WINDOWEVENT_LEAVE) engine.SetPointer(std::nullopt);
                    break;
                case SDL_APP_DIDENTERBACKGROUND:
                    SetHidden(true);
                    break;
                case SDL_APP_WILLENTERFOREGROUND:
                    SetHidden(false);
                    break;
                case SDL_TEXTINPUT: {
                    // Copied into a string because the closure runs later, when the next poll has
                    // already reused the event's buffer.
                    std::string typed = ev.text.text;
                    if (interaction.focused) EditFocused([typed](std::string& text) { text += typed; });
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.button == SDL_BUTTON_LEFT) MouseDown(Canvas(ev.button.x, ev.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT) MouseUp(Canvas(ev.button.x, ev.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    MouseMove(Canvas(ev.motion.x, ev.motion.y), (ev.motion.state & SDL_BUTTON_LMASK) != 0);
                    break;
                case SDL_MOUSEWHEEL: {
                    // Window coordinates, unlike the renderer-mapped button events.
                    float lx = 0, ly = 0;
                    SDL_RenderWindowToLogical(sdl, ev.wheel.mouseX, ev.wheel.mouseY, &lx, &ly);
                    float notches = static_cast<float>(ev.wheel.y);
                    // Some systems report reversed scrolling with the sign turned; turning it back
                    // gives a notch the same meaning everywhere.
                    if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                    Wheel({lx, ui::Engine::kCanvasHeight - ly}, notches);
                    break;
                }
                default:
                    break;
            }
        }
    }
};

// A trial run: starts the video subsystem, notes which driver it chose and shuts it again, so that
// a missing display is reported before a window is attempted.
void RequireDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("no display: ") + SDL_GetError() +
                                 "; --headless runs the client without one");
    // Copied while the subsystem is up; after the quit below there is no current driver to name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // SDL can settle for a driver that shows nothing, which counts as no display unless
    // SDL_VIDEODRIVER was set on purpose.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked))
        throw std::runtime_error("no display is available; --headless runs the client without one");
}

Window::Window(ui::Engine& engine, SdlPlatform& platform, std::shared_ptr<const SpriteAtlas> atlas,
               const std::string& title)
    : _mImpl(std::make_unique<Impl>(engine, platform)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("no display: ") + SDL_GetError());
    // SDL reads this hint when a texture is created, so it must come before the renderer makes
    // any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const int w = static_cast<int>(ui::Engine::kCanvasWidth), h = static_cast<int>(ui::Engine::kCanvasHeight);
    _mImpl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_mImpl->window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    _mImpl->sdl =
        SDL_CreateRenderer(_mImpl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Each attempt asks for less: first without vsync, then without acceleration. Run keeps to the
    // frame rate itself, so it does not depend on vsync.
    if (!_mImpl->sdl) _mImpl->sdl = SDL_CreateRenderer(_mImpl->window, -1, SDL_RENDERER_ACCELERATED);
    if (!_mImpl->sdl) _mImpl->sdl = SDL_CreateRenderer(_mImpl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!_mImpl->sdl) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    // Drawing and mouse events stay in canvas units whatever the window's size in pixels, which
    // high-DPI screens make larger than asked for.
    SDL_RenderSetLogicalSize(_mImpl->sdl, w, h);
    _mImpl->renderer = std::make_unique<Renderer>(_mImpl->sdl, std::move(atlas));
    if (SDL_RenderTargetSupported(_mImpl->sdl)) {
        _mImpl->canvas =
            SDL_CreateTexture(_mImpl->sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        // The copy to the window replaces what is there instead of blending with it. If the
        // texture could not be made, canvas stays null and frames go straight to the window.
        if (_mImpl->canvas) SDL_SetTextureBlendMode(_mImpl->canvas, SDL_BLENDMODE_NONE);
    }
    SDL_StopTextInput();  // until an input has the focus
}

Window::~Window() = default;

// One turn of the loop under the caller's clock: it always draws, and does not wait for the frame
// rate.
void Window::Step(double deltaSeconds) {
    Impl& m = *_mImpl;
    m.Events();
    m.engine.RunFrame(deltaSeconds);
    m.Draw();
}

// With a canvas this can be called at any time between frames. Without one it reads the window's
// own buffer, which holds the frame only between DrawFrame and Present.
Bitmap Window::ReadFrame() const {
    Impl& m = *_mImpl;
    int w = 0, h = 0;
    if (m.canvas) {
        SDL_QueryTexture(m.canvas, nullptr, nullptr, &w, &h);
        SDL_SetRenderTarget(m.sdl, m.canvas);
    } else {
        SDL_GetRendererOutputSize(m.sdl, &w, &h);
    }
    Bitmap frame{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h))};
    SDL_RenderReadPixels(m.sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.pixels.data(), w * 4);
    if (m.canvas) SDL_SetRenderTarget(m.sdl, nullptr);
    return frame;
}

void Window::SetRedrawAlways(bool always) {
    _mImpl->redrawAlways = always;
}

void Window::SetActionObserver(ActionObserver observer) {
    _mImpl->observer = std::move(observer);
}

// Reads between drawing and presenting, as a window without a canvas requires. It runs no events
// and no engine frame, so the picture shows the state as it stands.
std::string Window::Screenshot(const std::string& path) {
    _mImpl->DrawFrame();
    Bitmap frame = ReadFrame();
    _mImpl->Present();
    return SavePng(frame, path);
}

// Returns 0 once the platform is asked to quit or afterFrame returns false.
int Window::Run(const Hooks& hooks) {
    Impl& m = *_mImpl;
    // Posted jobs and socket frames wake the wait below; one wake-up event at a time is enough.
    const Uint32 wakeType = SDL_RegisterEvents(1);
    auto wakePending = std::make_shared<std::atomic<bool>>(false);
    // When SDL has no event type left to give, no wake is set, and posted jobs are picked up when
    // the wait ends for another reason.
    if (wakeType != static_cast<Uint32>(-1))
        m.engine.dispatcher().SetWake([wakeType, wakePending] {
            // exchange returns the old value: the first caller finds false and pushes an event,
            // later ones find true and leave, until the loop clears the flag.
            if (wakePending->exchange(true)) return;
            SDL_Event ev{};
            ev.type = wakeType;
            SDL_PushEvent(&ev);
        });
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    auto seconds = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency; };
    double last = seconds();
    while (!m.platform.QuitRequested()) {
        const double frameStart = seconds();
        // The length of a frame in seconds: 60 a second gives about 0.0167. A rate of zero or less
        // counts as 1.
        const double budget = 1.0 / std::max(1, m.platform.TargetFrameRate());
        // Cleared before the frame's work, so a job posted during it pushes a new event and ends
        // the wait below. Clearing it afterwards could lose that wake-up and leave the job
        // waiting.
        wakePending->store(false);
        m.Events();
        m.engine.RunFrameAfter(frameStart - last, budget);
        last = frameStart;
        m.DrawIfChanged();
        if (hooks.afterFrame && !hooks.afterFrame(seconds())) break;
        // The frame itself may have asked to quit; without this test the loop could first go into
        // an endless wait.
        if (m.platform.QuitRequested()) break;

        double wait = m.mustDraw || m.redrawAlways ? 0 : m.engine.IdleSeconds();
        // A blinking caret changes the picture while the engine is idle, so the wait must end by
        // its next change.
        if (m.interaction.focused) wait = std::min(wait, UntilCaretChanges(m.engine.Time()));
        // The deadline is on the clock that starts with Run, the same one afterFrame is given. One
        // already past makes the wait negative, and the next frame follows within the budget.
        if (hooks.deadline) wait = std::min(wait, hooks.deadline() - seconds());
        if (wait <= 0) {
            // Something moves: no faster than the frame rate (vsync paces the presents too).
            double rest = frameStart + budget - seconds();
            // At 60 frames a second, a frame that took 5 ms leaves about 11.7 ms, cut to a delay
            // of 11. A frame over its budget is followed at once.
            if (rest > 0) SDL_Delay(static_cast<Uint32>(rest * 1000));
        } else if (wait == std::numeric_limits<double>::infinity()) {
            // Nothing is due, so only an event can end this. Passing null leaves that event in the
            // queue for Events to handle.
            SDL_WaitEvent(nullptr);
        } else {
            // Rounded up, since 0.4 ms cut to 0 would make the loop spin until the time came. The
            // cap of an hour keeps the milliseconds within an int.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(std::min(wait, 3600.0) * 1000)));
        }
    }
    // Jobs posted after the loop has ended no longer push events that nobody waits for.
    m.engine.dispatcher().SetWake(nullptr);
    return 0;
}

}  // namespace platform::sdl
