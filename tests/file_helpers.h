#pragma once
// Reading and writing the files a test sets up or looks at, outside the code under test.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <span>

namespace testfiles {

inline std::span<const std::byte> Bytes(const QByteArray& bytes)
{
    return std::as_bytes(std::span(bytes.constData(), std::size_t(bytes.size())));
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace testfiles
