#pragma once

#include <cstddef>
#include <string>

// Replacing a file's content so that, whatever happens, the file holds either its complete old or
// its complete new content and is never missing: the new content is written beside it, flushed to
// the disk, and moved over the old file with one rename.

// The file-system steps of a replace. The real ones act on POSIX files; tests override single
// steps to make them fail.
class ReplaceSteps {
public:
    virtual ~ReplaceSteps() = default;
    // Creates or truncates `path` for writing with the given permission bits; a descriptor or -1.
    virtual int Create(const std::string& path, unsigned mode);
    // Writes all of `data`; false on any failure or short write.
    virtual bool Write(int fd, const void* data, std::size_t size);
    virtual bool Sync(int fd);
    virtual bool Close(int fd);
    virtual bool Rename(const std::string& from, const std::string& to);
    virtual void Remove(const std::string& path);
    virtual void SyncDirectory(const std::string& directory);
};

// Replaces the content of `path` with `content`, carried by `tempPath` (which is gone afterwards
// in every case but a crash). Returns true on success; on failure `path` is unchanged.
bool ReplaceFileContent(const std::string& path, const std::string& tempPath,
                        const std::string& content, ReplaceSteps& steps);
