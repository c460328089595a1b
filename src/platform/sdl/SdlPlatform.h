#pragma once
// Operating-system services in the window: the desktop opener for links, the SDL clipboard, the
// frame rate the screens ask for, and quitting.
#include <string>
#include <vector>

#include "ui/Services.h"

namespace platform::sdl {

// Only web addresses are handed to the opener: a link from the server must never start a program
// or open a local file.
bool IsOpenableUrl(const std::string& url);

class SdlPlatform : public ui::Platform {
  public:
    // `opener` is the desktop opener's program name, looked up on PATH.
    explicit SdlPlatform(std::string appVersion, std::string opener = "xdg-open");
    ~SdlPlatform() override;

    void OpenUrl(const std::string& url) override;
    void SetClipboard(const std::string& text) override;
    std::string Clipboard() override;
    std::string AppVersion() override { return _mAppVersion; }
    void SetTargetFrameRate(int framesPerSecond) override;
    int TargetFrameRate() override { return _mFrameRate; }
    void Quit() override { _mQuit = true; }
    bool QuitRequested() override { return _mQuit; }
    // Every link handed to the opener, for the automation console.
    const std::vector<std::string>& Opened() const { return _mOpened; }

  private:
    void ReapOpeners();

    std::string _mAppVersion;
    std::string _mOpener;
    int _mFrameRate = 60;
    bool _mQuit = false;
    std::vector<int> _mChildren;
    std::vector<std::string> _mOpened;
};

}  // namespace platform::sdl
