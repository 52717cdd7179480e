#pragma once

#include "platform/platform.h"

namespace navak {

// Hands a link to the desktop: the browser for the website, the mail program for "mailto:".
class QtShell : public Shell {
public:
    bool Open(const QUrl& url) override;
};

}  // namespace navak
