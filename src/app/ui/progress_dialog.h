#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

// The shared progress dialog of the main window: a non-modal box with a
// caption, a line of text, a progress bar and a Cancel button.  Long runs
// set it up, show it, move it on and hide it again; Cancel only emits
// canceled() (the main window turns that into its cancel flag).
class ProgressDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *RestingCaption = "Generating thesaurus...";

    explicit ProgressDialog(QWidget *parent = nullptr);

    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }

    QString text() const;
    void setText(const QString &text);

    int maximum() const;
    void setMaximum(int maximum);

    int position() const;
    void setPosition(int position); // clamped to 0..maximum

    bool showCancel() const { return m_showCancel; }
    void setShowCancel(bool show);

    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void canceled();

protected:
    void reject() override; // Escape and the window's close box count as Cancel

private:
    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_showCancel = true;
};
