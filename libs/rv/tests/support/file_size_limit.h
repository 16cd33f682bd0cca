#pragma once
// Limits the size of files the process may write, so that a write fails
// part-way as on a full disk (EFBIG, with SIGXFSZ ignored). The limit and
// the signal's handler are restored when the object goes.
#include <signal.h>
#include <sys/resource.h>

namespace rv::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    sighandler_t old_handler_{};
    bool ok_ = false;
};

}  // namespace rv::test
