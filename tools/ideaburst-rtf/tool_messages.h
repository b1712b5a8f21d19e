#pragma once
// What the converter and its helper program say on standard error, the same
// way from both.
#include <QByteArray>
#include <QtGlobal>
#include <QString>

#include <cstdio>

inline void printError(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

// A name for a message: bytes outside printable ASCII as \xNN, so that
// the user sees which byte is at fault.
inline QString shownName(const QByteArray &name)
{
    QString shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f)
            shown += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            shown += QLatin1Char(c);
    }
    return shown;
}

// Qt's own notices (a missing runtime folder and the like) are no business
// of a converter's user; only real failures are reported.
inline void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        printError(message);
}
