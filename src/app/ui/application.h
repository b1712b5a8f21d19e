#pragma once
#include <QApplication>

// The application object.  Errors that escape an event handler end up here
// and are shown in one message box ("Error"); the program goes on, as the
// default error display of the original toolkit does.
class IdeaburstApplication : public QApplication
{
    Q_OBJECT
public:
    IdeaburstApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Shows an error message the way uncaught errors are shown.
    static void showError(const QString &message);
};
