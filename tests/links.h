#pragma once
// Symbolic links on the card, made outside the code under test. Windows gives them only to
// administrators or in developer mode, and Wine's own call makes none, so on Windows a false
// answer means the row has nothing to show here.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>

namespace testfiles {

#ifdef Q_OS_WIN
bool MakeLink(const QString& target, const QString& link);
// Whether a link (a reparse point) stands under the path; Qt does not say so for every kind.
bool IsLink(const QString& path);
// Takes away a file, a link itself or a folder with all it holds, never following a link.
bool RemoveEntry(const QString& path);
// Takes away all a folder holds, links that lead nowhere included.
bool EmptyFolder(const QString& folder);
// Wine, not Windows: where the two differ, a test says so.
bool UnderWine();
// The entry's attribute bits as GetFileAttributesW reports them; 0xFFFFFFFF where nothing is.
std::uint32_t Attributes(const QString& path);
// What the volume under a drive root (E:\ and the like) says of itself: its cluster in bytes,
// and the bytes free to this user; 0 where it says nothing.
std::uint64_t ClusterOf(const QString& root);
std::uint64_t FreeOn(const QString& root);
#else
inline bool MakeLink(const QString& target, const QString& link)
{
    return QFile::link(target, link);
}
inline bool IsLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}
inline bool RemoveEntry(const QString& path)
{
    const QFileInfo entry(path);
    // QDir::removeRecursively takes links away without entering them here.
    return entry.isDir() && !entry.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
}
inline bool EmptyFolder(const QString& folder)
{
    bool all = true;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        all = RemoveEntry(QDir(folder).filePath(name)) && all;
    return all;
}
inline bool UnderWine()
{
    return false;
}
#endif

}  // namespace testfiles
