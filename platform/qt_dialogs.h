#pragma once
// The two modal boxes the user is told things in, and the error box for a failed file write.

#include "platform/platform.h"

#include <QLocale>
#include <QTranslator>

namespace navak {

// Loads Qt's own texts (the boxes' standard buttons) in the language of Locale, where Qt ships them;
// false where it does not. Installed, a right-to-left language turns the whole application right to
// left, so windows with a fixed layout must pin their own direction.
[[nodiscard]] bool LoadQtTexts(QTranslator& Translator, const QLocale& Locale);

class QtDialogs : public Dialogs {
public:
    void ShowMessage(const QString& text) override;
    bool Confirm(const QString& text) override;
    void ShowError(const QString& text) override;
};

}  // namespace navak
