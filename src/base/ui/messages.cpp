/*
 * Sends each message or question either to a modal QMessageBox or, while a Capture exists, into
 * that Capture's records, with answers taken from its queue. The capture is one global pointer,
 * set by the newest Capture.
 */
#include "base/ui/messages.h"

#include <QAbstractButton>
#include <QApplication>

namespace msg {
namespace {
Capture *g_capture = nullptr;

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}
} // namespace

Capture::Capture() { g_capture = this; }
Capture::~Capture()
{
    // Checked so that destroying an older Capture does not unhook a newer one; destroying the
    // newer one leaves no capture at all, not the older one.
    if (g_capture == this)
        g_capture = nullptr;
}

QStringList Capture::texts() const
{
    QStringList out;
    for (const Record &r : messages)
        out << r.text;
    return out;
}

void show(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    if (g_capture) {
        g_capture->messages.append({titleOr(title), text, icon, false});
        return;
    }
    QMessageBox box(toQt(icon), titleOr(title), text, QMessageBox::Ok, parent);
    box.exec();
}

QMessageBox::StandardButton ask(QWidget *parent, const QString &text, const QString &title,
                                QMessageBox::StandardButtons buttons, Icon icon, const ButtonCaptions &captions,
                                QMessageBox::StandardButton defaultButton)
{
    if (g_capture) {
        g_capture->messages.append({titleOr(title), text, icon, true, captions, defaultButton});
        // Answers are used front first; once the queue is empty, every further question gets
        // defaultAnswer, which is Cancel unless changed.
        if (!g_capture->answers.empty()) {
            const auto a = g_capture->answers.front();
            g_capture->answers.pop_front();
            return a;
        }
        return g_capture->defaultAnswer;
    }
    QMessageBox box(toQt(icon), titleOr(title), text, buttons, parent);
    // A caption for a button missing from `buttons` is skipped, since box.button gives null for
    // it.
    for (const auto &[button, caption] : captions)
        if (QAbstractButton *b = box.button(button))
            b->setText(caption);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace msg
