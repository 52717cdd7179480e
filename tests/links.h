#pragma once
// Symbolic links on the card, made outside the code under test. Windows gives them only to
// administrators or in developer mode, and Wine's own call makes none, so on Windows a false
// answer means the row has nothing to show here.

#include <QFile>
#include <QString>

#include <cstdint>

namespace testfiles {

#ifdef Q_OS_WIN
bool MakeLink(const QString& target, const QString& link);
// Wine, not Windows: where the two differ, a test says so.
bool UnderWine();
// The entry's attribute bits as GetFileAttributesW reports them; 0xFFFFFFFF where nothing is.
std::uint32_t Attributes(const QString& path);
#else
inline bool MakeLink(const QString& target, const QString& link)
{
    return QFile::link(target, link);
}
inline bool UnderWine()
{
    return false;
}
#endif

}  // namespace testfiles
