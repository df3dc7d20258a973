#pragma once
// The engine's debug log: a few lines for developers, never shown to players.
// Tests install a sink to check which lines were written.
#include <functional>
#include <string>
#include <string_view>

namespace tv {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

void log(LogLevel level, std::string_view message);
inline void logInfo(std::string_view m) { log(LogLevel::Info, m); }
inline void logWarning(std::string_view m) { log(LogLevel::Warning, m); }
inline void logError(std::string_view m) { log(LogLevel::Error, m); }

// Replaces the sink (stderr by default); returns the previous one. Passing an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

// Captures log lines for the lifetime of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& text() const { return text_; }
    bool contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
    int lines() const { return lines_; }
    void clear() { text_.clear(); lines_ = 0; }

private:
    std::string text_;
    int lines_ = 0;
    LogSink previous_;
};

}  // namespace tv
