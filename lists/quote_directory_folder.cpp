/*
 * Builds the per-directory data folder path from the directory's cleaned absolute path, its last
 * component and the first 8 hex digits of the SHA-1 of that path.
 */
#include "lists/quote_directory_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "lists/watch_list_folder.h"

QString QuoteDirectoryFolder(const QString& dataFolder, const QString& what,
                             const QString& directory) {
    if (directory.isEmpty() || dataFolder.isEmpty()) {
        return {};
    }
    // Making the path absolute and cleaning it first lets "quotes/", "./quotes" and "/data/quotes"
    // all give one hash.
    const QString path = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha1).toHex().left(8);
    QString base = QFileInfo(path).fileName();
    // A root directory such as "/" has no file name, so it is given "root".
    if (base.isEmpty()) {
        base = QStringLiteral("root");
    }
    base = WatchListFileName(base);
    base.chop(4);  // ".txt"
    return dataFolder + QLatin1Char('/') + what + QLatin1Char('/') + base + QLatin1Char('-') +
           QString::fromLatin1(hash);
}

QString DrawingsFolder(const QString& dataFolder, const QString& directory) {
    return QuoteDirectoryFolder(dataFolder, QStringLiteral("Drawings"), directory);
}
