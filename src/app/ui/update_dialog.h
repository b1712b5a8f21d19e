#pragma once
#include <QDialog>

// The "UPDATE" button's dialog: tells which version is installed and where
// new versions are published.  The automatic update check is not part of
// this program yet.
class UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateDialog(QWidget *parent = nullptr);
};
