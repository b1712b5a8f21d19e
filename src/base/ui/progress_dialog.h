#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// A progress dialog of a window: a non-modal box with a
// caption, a line of text, a progress bar and a Cancel button.  Long runs
// set it up, show it, move it on and hide it again; Cancel only emits
// canceled() (its owner turns that into its cancel request).
// While it is shown, its text and bar follow at most every
// kUpdateInterval ms: a GO moves them once per word, and laying out and
// painting the dialog that often cost more than the words themselves.
// text() and position() always give the latest values; hiding shows them.
class ProgressDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kRestingCaption = "Generating thesaurus...";
    static constexpr int kUpdateInterval = 100; // ms

    explicit ProgressDialog(QWidget *parent = nullptr);

    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }

    QString text() const { return m_textWanted; }
    void setText(const QString &text);

    int maximum() const;
    void setMaximum(int maximum);

    int position() const { return m_positionWanted; }
    void setPosition(int position); // clamped to 0..maximum

    void setVisible(bool visible) override;

    bool showCancel() const { return m_showCancel; }
    void setShowCancel(bool show);

    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void canceled();

protected:
    void reject() override; // Escape and the window's close box count as Cancel

private:
    // Shows the wanted text and position now, or as soon as the interval
    // since the last showing has passed.
    void followSoon();
    void showWanted();

    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_showCancel = true;
    QString m_textWanted;
    int m_positionWanted = 0;
    QElapsedTimer m_sinceShown;
    QTimer m_follow;
};
