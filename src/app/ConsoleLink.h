#pragma once
// The console's side of a main loop, in a window or headless: lines from standard input, read on
// a thread of their own and handed to the UI thread through the dispatcher (so that a loop asleep
// between frames wakes for a command), and answers written to standard output after each frame.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace ui {
class Dispatcher;
}

namespace app {

class Console;

class ConsoleLink {
  public:
    ConsoleLink(ui::Dispatcher& dispatcher, Console& console);
    ~ConsoleLink();
    ConsoleLink(const ConsoleLink&) = delete;
    ConsoleLink& operator=(const ConsoleLink&) = delete;

    // After a frame, `now` in the loop's monotonic seconds: runs what the console can and writes
    // its answers. False when the loop should end: the console said quit, nobody reads the
    // answers, or standard input closed with nothing left to answer.
    bool AfterFrame(double now);
    // When the console's wait runs out, in the loop's seconds; infinity while it waits for none.
    double Deadline() const;

  private:
    void Read();

    ui::Dispatcher& _mDispatcher;
    Console& _mConsole;
    std::shared_ptr<std::atomic<bool>> _mInputClosed = std::make_shared<std::atomic<bool>>(false);
    int _mStop[2] = {-1, -1};  // a pipe: written once to end the reader
    std::thread _mReader;
};

}  // namespace app
