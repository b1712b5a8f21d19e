#pragma once
#include <QDialog>

#include <memory>

#include "online/update_check.h"

class QLabel;
class QPushButton;

// The "UPDATE" button's dialog: says whether a newer version has been
// published, with its notes, and offers to open the page where it can be
// had in the desktop's browser.
class UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateDialog(QWidget *parent = nullptr);
    ~UpdateDialog() override;

    // Shows the result of a check already made.
    void showResult(const UpdateInfo &info);
    // Asks `updateUrl` in the background; "Checking..." until the answer is in.
    void check(const QString &updateUrl);

    bool checking() const { return m_checking; }
    QString text() const;
    UpdateInfo info() const { return m_info; }

    // Opens the download page; tests replace it.
    static void setUrlOpener(std::function<void(const QUrl &)> opener);

signals:
    void resultShown();

private:
    void openDownloadPage();

    QLabel *m_text = nullptr;
    QLabel *m_notes = nullptr;
    QPushButton *m_download = nullptr;
    UpdateInfo m_info;
    bool m_checking = false;
};
