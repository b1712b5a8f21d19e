#pragma once
// What the converter and its helper program say on standard error, the same
// way from both: the helper's Qt types go to plain_messages.h, which the
// converter uses directly.
#include "plain_messages.h"

#include <QByteArray>
#include <QtGlobal>
#include <QString>

inline void printError(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    printError(std::string_view(bytes.constData(), size_t(bytes.size())));
}

inline QString shownName(const QByteArray &name)
{
    return QString::fromLatin1(shownName(std::string_view(name.constData(), size_t(name.size()))));
}

// Qt's own notices (a missing runtime folder and the like) are no business
// of a converter's user; only real failures are reported.
inline void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        printError(message);
}
