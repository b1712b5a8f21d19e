#pragma once
#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <deque>

class QWidget;

// Every message box of the program goes through here, so that tests can
// record the messages (and answer the questions) instead of blocking on a
// modal box.
namespace msg {

enum class Icon { None, Information, Warning, Error, Question };

// A plain message box with an OK button.  An empty title means the
// application's title (QGuiApplication::applicationDisplayName()).
void show(QWidget *parent, const QString &text, const QString &title = QString(),
          Icon icon = Icon::None);

// Captions that replace the standard ones of some buttons, where "Yes" and
// "No" would not say what happens ("Overwrite", "Keep the other version").
using ButtonCaptions = QList<QPair<QMessageBox::StandardButton, QString>>;

// A question; returns the button that was pressed.  `defaultButton` is the
// one Return presses (none given: Qt's choice, the first accepting button);
// a question whose hasty Return could lose somebody's work names Cancel.
QMessageBox::StandardButton ask(QWidget *parent, const QString &text, const QString &title,
                                QMessageBox::StandardButtons buttons,
                                Icon icon = Icon::Question, const ButtonCaptions &captions = {},
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

struct Record
{
    QString title;
    QString text;
    Icon icon = Icon::None;
    bool question = false;
    ButtonCaptions captions = {};
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// While a Capture object lives, messages are recorded instead of shown, and
// questions are answered from `answers` (front first), or with
// `defaultAnswer` once it is empty.
class Capture
{
public:
    Capture();
    ~Capture();
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    QList<Record> messages;
    std::deque<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton defaultAnswer = QMessageBox::Cancel;

    QStringList texts() const;
    void clear() { messages.clear(); }
};

} // namespace msg
