#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "quotes/file_stamp.h"

// Values read from files, kept while their file stays as it was. A value is kept only once its
// file has been left alone for a while: file systems that keep modification times to the second
// (or two, on FAT) could otherwise hide a change made within the same tick. Meant to be
// thread_local: every thread keeps its own.
template <typename Value>
class QuietFileCache {
public:
    static constexpr long kQuietSeconds = 3;

    explicit QuietFileCache(std::size_t capacity) : m_capacity(capacity) {}

    // The value for `path`, whose file is now as `stamp` says: the kept one while the file is
    // unchanged, else what `read(Value&)` makes of it (null when it returns false). The pointer
    // is valid until the next call.
    template <typename Read>
    const Value* Get(const std::string& path, const FileStamp& stamp, Read read) {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].path == path) {
                if (m_entries[i].stamp == stamp) {
                    return &m_entries[i].value;
                }
                m_entries.erase(m_entries.begin() + static_cast<long>(i));
                break;
            }
        }
        Value value;
        if (!read(value)) {
            return nullptr;
        }
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        if (now.tv_sec - stamp.modified.tv_sec < kQuietSeconds) {
            m_uncached = std::move(value);
            return &m_uncached;
        }
        if (m_entries.size() == m_capacity) {
            m_entries.erase(m_entries.begin());
        }
        m_entries.push_back({path, stamp, std::move(value)});
        return &m_entries.back().value;
    }

private:
    struct Entry {
        std::string path;
        FileStamp stamp;
        Value value;
    };
    std::size_t m_capacity;
    std::vector<Entry> m_entries;
    Value m_uncached;
};
