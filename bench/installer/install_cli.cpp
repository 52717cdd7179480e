// One install onto a card folder, as a process of its own, so that hyperfine can time it beside
// cp and /usr/bin/time can weigh it; --idle loads the same program and does nothing.
//
//   navak_install_cli [--font N] [--idle] [--no-read-back] [--status] CARD_ROOT/

#include "bench/installer/install_steps.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

// The kernel's own account of this process's memory: the peak, and how much of what is resident
// is private (anonymous) rather than pages of mapped files such as the executable's resources.
void PrintMemoryStatus()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        for (const char* key : {"VmHWM:", "VmRSS:", "RssAnon:", "RssFile:", "RssShmem:"}) {
            if (line.startsWith(key))
                std::fprintf(stderr, "%s\n", line.simplified().constData());
        }
    }
}

int Usage()
{
    std::fprintf(stderr, "usage: navak_install_cli [--font 1-5] [--idle] [--no-read-back] [--status] CARD_ROOT/\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    int font = 1;
    bool idle = false;
    bool status = false;
    bool readBack = true;
    QString root;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0)
            idle = true;
        else if (std::strcmp(argv[i], "--no-read-back") == 0)
            readBack = false;
        else if (std::strcmp(argv[i], "--status") == 0)
            status = true;
        else if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc)
            font = std::atoi(argv[++i]);
        else if (argv[i][0] != '-' && root.isEmpty())
            root = QFile::decodeName(argv[i]);
        else
            return Usage();
    }
    if (root.isEmpty() || font < 1 || font > 5)
        return Usage();
    if (!root.endsWith(u'/'))
        root += u'/';

    int result = 0;
    if (!idle) {
        if (const QString error = navak::bench::InstallOnto(root, font, readBack); !error.isEmpty()) {
            std::fprintf(stderr, "install failed: %s\n", qPrintable(error));
            result = 1;
        }
    }
    if (status)
        PrintMemoryStatus();
    return result;
}
