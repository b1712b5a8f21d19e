#pragma once
#include <QObject>

class QPushButton;
class QWidget;

// The "New writing box" button of the text processor's tools: it asks for
// a box's limit and opens the box over the window, three at most at a time.
class WritingBoxOpener : public QObject
{
    Q_OBJECT
public:
    // `window` owns the boxes; they open over it.
    explicit WritingBoxOpener(QWidget *window);
    ~WritingBoxOpener() override;

    // The button, for the window to place.
    QPushButton *button() const { return m_button; }
    // Asks for a limit and opens a box, unless three are open already.
    void openBox();
    int openCount() const { return m_openCount; }
    // At the program's quit: asks of every open box that holds text whether
    // it may go; false when the user keeps one.
    bool allowClose();

    static constexpr int kMaxOpenBoxes = 3;

private:
    QWidget *m_window;
    QPushButton *m_button;
    int m_openCount = 0;
};
