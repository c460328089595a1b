#pragma once
// The headless client's main loop: frames in real time at the frame rate the client sets while
// something moves, asleep while nothing happens, and the console's commands between frames.
namespace ui {
class Engine;
class Platform;
}  // namespace ui

namespace app {

class ConsoleLink;

// Returns the process status: 0 when the console ends the loop or the client quits.
int RunHeadless(ui::Engine& engine, ui::Platform& platform, ConsoleLink* console);

}  // namespace app
