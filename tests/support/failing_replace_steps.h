#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>

#include "quotes/atomic_replace.h"

// The steps of a file replace with one of them failing as on a full disk (the creation of the
// temporary file, a write, a short write, the flush, the close or the rename), or with the process
// ending right before the rename.
class FailingReplaceSteps : public ReplaceSteps {
public:
    enum Step { kCreate, kWrite, kShortWrite, kSync, kClose, kRename, kDieBeforeRename };
    explicit FailingReplaceSteps(Step step) : m_step(step) {}

    // Only the temporary file fails to be made: a file the caller makes itself still can be.
    int Create(const std::string& path, unsigned mode) override {
        if (m_step == kCreate && path.find(".grafton-") != std::string::npos) {
            errno = ENOSPC;
            return -1;
        }
        return ReplaceSteps::Create(path, mode);
    }
    bool Write(int fd, const void* data, std::size_t size) override {
        if (m_step == kWrite || m_step == kShortWrite) {
            if (m_step == kShortWrite)
                ReplaceSteps::Write(fd, data, size / 2);
            errno = ENOSPC;
            return false;
        }
        return ReplaceSteps::Write(fd, data, size);
    }
    bool Sync(int fd) override { return m_step != kSync && ReplaceSteps::Sync(fd); }
    bool Close(int fd) override {
        const bool closed = ReplaceSteps::Close(fd);
        return m_step != kClose && closed;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        if (m_step == kDieBeforeRename)
            _exit(0);
        return m_step != kRename && ReplaceSteps::Rename(from, to);
    }

private:
    Step m_step;
};
