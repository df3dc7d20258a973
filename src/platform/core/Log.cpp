/*
 * Routes each log line to one process-wide sink, or to stderr while that sink is empty. A capture
 * swaps itself in and puts the previous sink back when destroyed, so nested captures must end in
 * reverse order.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace tv {
namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void log(LogLevel level, std::string_view message) {
    if (sink()) {
        sink()(level, message);
        return;
    }
    // The precision bounds the print, as a string_view need not end in a zero byte.
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(message.size()), message.data());
}

LogSink setLogSink(LogSink s) {
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

LogCapture::LogCapture() {
    previous_ = setLogSink([this](LogLevel, std::string_view m) {
        text_.append(m);
        text_.push_back('\n');
        ++lines_;
    });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

}  // namespace tv
