#include "app/drive_names.h"

#include <QComboBox>
#include <QStringList>

#include <algorithm>

namespace navak {

namespace {

bool IsFormatting(char32_t c)
{
    // The marks and embeddings, overrides and isolates of the bidirectional algorithm.
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool PlainAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

}  // namespace

QString Escaped(const QString& text)
{
    QString drawn;
    drawn.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control || IsFormatting(c))
            drawn += (c < 0x100 ? QStringLiteral("\\x") : QStringLiteral("\\u"))
                + QString::number(uint(c), 16).toUpper().rightJustified(c < 0x100 ? 2 : 4, u'0');
        else
            drawn += QString::fromUcs4(&c, 1);
    }
    return drawn;
}

QString Isolated(const QString& text)
{
    return QChar(0x2068) + Escaped(text) + QChar(0x2069);
}

QString Drawn(const QString& name)
{
    const QString escaped = Escaped(name);
    return PlainAscii(escaped) ? escaped : QChar(0x2068) + escaped + QChar(0x2069);
}

QString DrawnLines(const QString& lines)
{
    QStringList drawn;
    for (const QString& line : lines.split(u'\n'))
        drawn.append(Drawn(line));
    return drawn.join(u'\n');
}

QString ChosenRoot(const QComboBox& list)
{
    const int index = list.currentIndex();
    if (index >= 0 && list.currentText() == list.itemText(index)) {
        const QVariant root = list.itemData(index);
        if (root.isValid())
            return root.toString();
    }
    return list.currentText();
}

QString WithSystemWords(const QString& ours, const QString& system)
{
    return system.isEmpty() ? ours : ours + u'\n' + Isolated(system);
}

}  // namespace navak
