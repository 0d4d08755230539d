#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

// Writing a file so that it holds either its complete new content or, after any failure, exactly
// what it held before. The content goes into a temporary file beside the target (created
// exclusively, so it never meets another file); only when every byte reached that file is it
// renamed over the target. A target that exists and is not a regular file (a FIFO, a device, a
// socket, also behind a symbolic link) is refused; a symbolic link to a regular file is kept and
// its target replaced.
class SafeFileWriter {
public:
    // Whether Commit waits until the content is on the disk: a user's single export does; a batch
    // of files that can be written again does not.
    enum class Durability { kSyncToDisk, kNoSync };

    explicit SafeFileWriter(const QString& path, Durability durability = Durability::kSyncToDisk);
    ~SafeFileWriter();  // cancels an open, uncommitted write
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Creates the temporary file. False, with Error() set, when the target may not be replaced or
    // no file can be created beside it.
    bool Open();
    // Where the content goes while the writer is open. Every failed write is remembered.
    QIODevice& Device();
    // Some write to Device() failed; Commit will then fail with the reason.
    bool WriteFailed() const;
    // Renames the temporary file over the target if every byte was written and the file closed
    // cleanly; otherwise removes it, leaving the target as it was, and returns false with Error().
    bool Commit();
    // Removes the temporary file.
    void Cancel();
    // "cannot write /x/chart.pdf: No space left on device"; empty while nothing failed.
    const QString& Error() const { return m_error; }

private:
    class TemporaryFile;
    void Fail(int error);
    void Fail(const QString& reason);

    QString m_path;       // as given, for messages
    QByteArray m_target;  // the file replaced: the path, or the end of its symbolic links
    QByteArray m_temporary;
    Durability m_durability;
    std::unique_ptr<TemporaryFile> m_device;
    QString m_error;
};

// Writes `bytes` into `path` through a SafeFileWriter; false with `error` set on failure.
bool WriteFileSafely(
    const QString& path, const QByteArray& bytes, QString* error = nullptr,
    SafeFileWriter::Durability durability = SafeFileWriter::Durability::kSyncToDisk);

// Whether a new file can be created in the folder `folder` (tried with a temporary file that is
// removed at once); `error` says why not ("cannot write /x: Permission denied").
bool FolderTakesNewFiles(const QString& folder, QString* error = nullptr);
