/*
 * Opens web links in a separate opener process and wraps the SDL clipboard and the frame rate
 * setting. OpenUrl checks the address, records it, spawns the opener without waiting and keeps its
 * pid; ended children are collected at the next OpenUrl or in the destructor. Clipboard and spawn
 * failures are only logged to stderr.
 */
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <iostream>

extern char** environ;

namespace platform::sdl {

bool IsOpenableUrl(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t hostAt = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
    if (hostAt == 0 || url.size() <= hostAt) return false;
    // No control characters or spaces: the opener gets one clean argument.
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; });
}

SdlPlatform::SdlPlatform(std::string appVersion, std::string opener)
    : _mAppVersion(std::move(appVersion)), _mOpener(std::move(opener)) {}

SdlPlatform::~SdlPlatform() {
    ReapOpeners();
}

void SdlPlatform::ReapOpeners() {
    // With WNOHANG, waitpid returns 0 only while the child still runs. An ended child or an error
    // drops the pid from the list.
    std::erase_if(_mChildren, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void SdlPlatform::OpenUrl(const std::string& url) {
    ReapOpeners();
    if (!IsOpenableUrl(url)) {
        std::cerr << "Not opening a link that is not http or https: " << url << '\n';
        return;
    }
    _mOpened.push_back(url);
    // argv, no shell: nothing in the address is ever interpreted.
    std::string program = _mOpener;
    // argv takes writable char pointers, hence the copies.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        std::cerr << "Cannot start " << program << " for " << url << '\n';
        return;
    }
    _mChildren.push_back(pid);
}

void SdlPlatform::SetClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) std::cerr << "Clipboard: " << SDL_GetError() << '\n';
}

std::string SdlPlatform::Clipboard() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL allocated this text, so SDL must free it; null is accepted.
    SDL_free(text);
    return out;
}

// Zero or less asks for the default rate, as engines take -1.
void SdlPlatform::SetTargetFrameRate(int framesPerSecond) {
    // 0 gives 60, 144 stays 144, and 500 is cut to 240.
    _mFrameRate = framesPerSecond <= 0 ? 60 : std::min(framesPerSecond, 240);
}

}  // namespace platform::sdl
