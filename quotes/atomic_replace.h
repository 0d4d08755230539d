#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Replacing a file's content so that, whatever happens, the file holds either its complete old or
// its complete new content and is never missing: the new content is written beside it into a
// file of its own (created exclusively, so that no other file is ever touched), flushed to the
// disk, and moved over the old file with one rename.

// The file-system steps of a replace. The real ones act on POSIX files; tests override single
// steps to make them fail.
class ReplaceSteps {
public:
    virtual ~ReplaceSteps() = default;
    // The name of the temporary file for `path` at the given attempt: `path`, ".grafton-" and six
    // random letters or digits.
    virtual std::string TemporaryPath(const std::string& path, int attempt);
    // Creates `path` for writing with the given permission bits, only if no file of that name
    // exists; a descriptor, or -1 with errno set (EEXIST when the name is taken).
    virtual int Create(const std::string& path, unsigned mode);
    // Writes all of `data`; false on any failure or short write.
    virtual bool Write(int fd, const void* data, std::size_t size);
    virtual bool Sync(int fd);
    virtual bool Close(int fd);
    virtual bool Rename(const std::string& from, const std::string& to);
    virtual void Remove(const std::string& path);
    virtual void SyncDirectory(const std::string& directory);
};

// Replaces the content of `path` with `content`, carried by a temporary file beside it (which is
// gone afterwards in every case but a crash). `unchanged`, when given, is asked right before the
// rename whether `path` still holds what the new content was made from; when it says no, nothing
// is replaced. Returns true on success; on failure `path` is unchanged.
bool ReplaceFileContent(const std::string& path, const std::string& content, ReplaceSteps& steps,
                        const std::function<bool()>& unchanged = {});
