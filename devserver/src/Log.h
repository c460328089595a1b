#pragma once
// Where the server's parts write their lines: one line at a time, no newline, each at a level.
#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace devserver {

// Least first: a server at a level writes the lines of that level and those before it (--log-level).
enum class LogLevel { error, warn, info, debug };

class LogSink {
  public:
    using Line = std::function<void(const std::string&)>;

    LogSink() = default;
    LogSink(std::nullptr_t) {}
    // Any callable taking a line, so that a caller hands a lambda as before.
    template <typename F>
    requires(!std::same_as<std::decay_t<F>, LogSink> && std::is_invocable_v<F&, const std::string&>)
        LogSink(F line)
        : _mLine(std::move(line)) {}

    // The lines that name no level are at info.
    void operator()(const std::string& line) const { Write(LogLevel::info, line); }
    void Write(LogLevel level, const std::string& line) const {
        if (Shows(level)) _mLine(line);
    }
    // What the server reports of itself at start-up (where it listens, the operator key), which a
    // tool reads: written whatever the level.
    void Report(const std::string& line) const {
        if (_mLine) _mLine(line);
    }
    // Whether a line at `level` would be written, for a caller whose line costs something to build.
    bool Shows(LogLevel level) const { return _mLine && level <= _mLevel; }
    explicit operator bool() const { return static_cast<bool>(_mLine); }

    // The same sink, writing only up to `level`; a sink writes every level until it is told.
    LogSink UpTo(LogLevel level) const {
        LogSink limited = *this;
        limited._mLevel = level;
        return limited;
    }

  private:
    Line _mLine;
    LogLevel _mLevel = LogLevel::debug;
};

}  // namespace devserver
