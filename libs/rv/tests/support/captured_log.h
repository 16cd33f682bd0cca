#pragma once
// Routes the default logger into a string for the life of the object.
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>

namespace rv::test {

class CapturedLog {
public:
    // pattern: the spdlog pattern of each line; "%v" keeps the message text
    // only, "[%l] %v" puts the level before it.
    explicit CapturedLog(const char* pattern = "%v") : previous_(spdlog::default_logger())
    {
        auto logger = std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(text_));
        logger->set_pattern(pattern);
        spdlog::set_default_logger(logger);
    }
    ~CapturedLog() { spdlog::set_default_logger(previous_); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    std::string Text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace rv::test
