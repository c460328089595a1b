#pragma once
// The headless client's main loop: frames in real time at the frame rate the client sets, and,
// between frames, the console's commands from standard input.
namespace ui {
class Engine;
class Platform;
}  // namespace ui

namespace app {

class Console;

// Returns the process status: 0 when the console says quit, the client quits, or standard input
// closes with nothing left to answer.
int RunHeadless(ui::Engine& engine, ui::Platform& platform, Console* console);

}  // namespace app
