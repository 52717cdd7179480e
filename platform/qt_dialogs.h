#pragma once
// The two modal boxes the user is told things in, and the error box for a failed file write.

#include "platform/platform.h"

namespace navak {

class QtDialogs : public Dialogs {
public:
    void ShowMessage(const QString& text) override;
    bool Confirm(const QString& text) override;
    void ShowError(const QString& text) override;
};

}  // namespace navak
