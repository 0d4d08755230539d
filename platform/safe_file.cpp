#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Symbolic links followed before giving up, as the kernel does (ELOOP).
constexpr int kMaxLinks = 40;
constexpr int kNameAttempts = 100;

// `base` followed by a dot and six random letters or digits.
QByteArray RandomName(const QByteArray& base) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = base + '.';
    for (int i = 0; i < 6; ++i) {
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
    }
    return name;
}

// Creates a file named `base` plus a random suffix that did not exist; its descriptor and name,
// or -1 with errno set.
int CreateExclusively(const QByteArray& base, mode_t mode, QByteArray& name) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = RandomName(base);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

// The temporary file as a device: every byte is written or the first failure is kept, and every
// later write fails too, so a writer that ignores what write() returns (QPdfWriter,
// QSvgGenerator) cannot hide a lost byte.
class SafeFileWriter::TemporaryFile : public QIODevice {
public:
    explicit TemporaryFile(int fd) : m_fd(fd) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~TemporaryFile() override { CloseDescriptor(); }

    bool isSequential() const override { return true; }
    int Error() const { return m_error; }
    int Descriptor() const { return m_fd; }
    // Closes the descriptor; the system's error when that failed (a write the file system could
    // only refuse at close), else 0.
    int CloseDescriptor() {
        if (m_fd < 0) {
            return 0;
        }
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (m_error != 0 || m_fd < 0) {
            return -1;
        }
        qint64 done = 0;
        while (done < size) {
            const ssize_t written = ::write(m_fd, data + done, static_cast<size_t>(size - done));
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                m_error = written < 0 ? errno : EIO;
                return -1;
            }
            done += written;
        }
        return done;
    }

private:
    int m_fd;
    int m_error = 0;
};

SafeFileWriter::SafeFileWriter(const QString& path, Durability durability)
    : m_path(path), m_durability(durability) {}

SafeFileWriter::~SafeFileWriter() {
    Cancel();
}

void SafeFileWriter::Fail(int error) {
    Fail(qt_error_string(error));
}

void SafeFileWriter::Fail(const QString& reason) {
    if (m_error.isEmpty()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(Native(m_path), reason);
    }
}

bool SafeFileWriter::Open() {
    Cancel();
    m_error.clear();
    // The file that is replaced: the end of any symbolic links, so that a link stays a link.
    QByteArray target = QFile::encodeName(m_path);
    mode_t mode = 0666;  // a new file: as the user's umask allows
    for (int links = 0;; ++links) {
        struct stat info;
        if (::lstat(target.constData(), &info) != 0) {
            if (errno != ENOENT) {
                Fail(errno);
                return false;
            }
            break;
        }
        if (S_ISLNK(info.st_mode)) {
            char link[PATH_MAX];
            const ssize_t length = ::readlink(target.constData(), link, sizeof link);
            if (links == kMaxLinks || length < 0 || length == sizeof link) {
                Fail(links == kMaxLinks ? ELOOP : errno);
                return false;
            }
            QByteArray next(link, length);
            const qsizetype slash = target.lastIndexOf('/');
            if (!next.startsWith('/') && slash >= 0) {
                next.prepend(target.left(slash + 1));
            }
            target = next;
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            Fail(QStringLiteral("not a regular file"));
            return false;
        }
        mode = info.st_mode & 07777;
        break;
    }
    QByteArray temporary;
    const int fd = CreateExclusively(target, mode & 0777, temporary);
    if (fd < 0) {
        Fail(errno == EEXIST ? EAGAIN : errno);
        return false;
    }
    if (mode != 0666) {
        ::fchmod(fd, mode);  // the old file's permissions, whatever the umask
    }
    m_target = target;
    m_temporary = temporary;
    m_device = std::make_unique<TemporaryFile>(fd);
    return true;
}

QIODevice& SafeFileWriter::Device() {
    return *m_device;
}

bool SafeFileWriter::WriteFailed() const {
    return m_device && m_device->Error() != 0;
}

bool SafeFileWriter::Commit() {
    if (!m_device) {
        Fail(EBADF);
        return false;
    }
    int error = m_device->Error();
    if (error == 0 && m_durability == Durability::kSyncToDisk &&
        ::fsync(m_device->Descriptor()) != 0) {
        error = errno;
    }
    const int closeError = m_device->CloseDescriptor();
    if (error == 0) {
        error = closeError;
    }
    if (error == 0 && ::rename(m_temporary.constData(), m_target.constData()) != 0) {
        error = errno;
    }
    if (error != 0) {
        Fail(error);
        Cancel();
        return false;
    }
    m_device.reset();
    m_temporary.clear();
    return true;
}

void SafeFileWriter::Cancel() {
    if (m_device) {
        m_device->CloseDescriptor();
        m_device.reset();
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error,
                     SafeFileWriter::Durability durability) {
    SafeFileWriter writer(path, durability);
    bool written = writer.Open();
    if (written) {
        writer.Device().write(bytes);  // a failed write makes the commit fail with its reason
        written = writer.Commit();
    }
    if (!written && error != nullptr) {
        *error = writer.Error();
    }
    return written;
}

bool FolderTakesNewFiles(const QString& folder, QString* error) {
    QByteArray name;
    const int fd = CreateExclusively(QFile::encodeName(folder) + "/.grafton", 0600, name);
    if (fd < 0) {
        const int reason = errno;
        if (error != nullptr) {
            *error =
                QStringLiteral("cannot write %1: %2").arg(Native(folder), qt_error_string(reason));
        }
        return false;
    }
    ::close(fd);
    ::unlink(name.constData());
    return true;
}
