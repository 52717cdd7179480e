#include "platform/qt_dialogs.h"

#include "platform/session_end.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>

namespace navak {

namespace {

// QMessageBox settles its size only while it is being shown, so it is centred there, after the
// size is final and before the window appears.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // Qt shapes the letter under a mnemonic's underline apart from the rest, so a Persian
        // "&بله" would show its first letter unjoined. Enter and Escape answer the box anyway.
        for (QAbstractButton* button : buttons())
            button->setText(button->text().replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1")));
        QMessageBox::showEvent(event);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
};

QString ApplicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

}  // namespace

bool LoadQtTexts(QTranslator& Translator, const QLocale& Locale)
{
    // The Windows program carries its Qt's texts, as it carries Qt: a static Qt's own folder is
    // where it was built, on another machine. Elsewhere they are where the system's Qt keeps them.
    for (const QString& folder :
         {QStringLiteral(":/translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (Translator.load(Locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
            return true;
    }
    return false;
}

void QtDialogs::ShowMessage(const QString& text)
{
    if (SessionEnding())
        return;  // as if OK had been pressed at once
    CentredMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok);
    box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
}

bool QtDialogs::Confirm(const QString& text)
{
    if (SessionEnding())
        return false;  // No, the safe answer: the card stays as it is
    CentredMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No);
    box.setLayoutDirection(Qt::RightToLeft);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the window's close button both land here, so anything but Yes is No.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::ShowError(const QString& text)
{
    if (SessionEnding())
        return;
    // A path and the system's reason, not Persian prose: left to right like the platform's own box.
    CentredMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok);
    box.setLayoutDirection(Qt::LeftToRight);
    box.exec();
}

}  // namespace navak
