#pragma once
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QToolBar;
class QToolButton;
class WordListView;

// The window that lists the rhymes of one word: a sizeable tool window with
// one panel holding a toolbar (check all, copy), the word list of the result
// columns' kind and an attribution line at the bottom.  Several may be open
// at once; each is independent and is freed when the user closes it.
class RhymeWindow : public QWidget
{
    Q_OBJECT
public:
    // The window's width before the user changes it.
    static constexpr int kDefaultWidth = 320;

    // `owner` keeps the window (it goes with its owner); `font` is the panel's
    // font, the main window's word-list font.
    RhymeWindow(const QString &word, const QFont &font, QWidget *owner);

    static QString captionFor(const QString &word) { return QStringLiteral("Rhymes for ") + word; }
    // The credit line under the list (plain text).
    static QString attributionText();

    // The place the window takes when it first shows on a screen with the
    // geometry `screen`: horizontally centred; height half the screen
    // height, top at a third of it (both rounded to the nearest pixel, a
    // half to the even neighbour).
    static QRect placementOn(const QRect &screen, int width);

    QWidget *panel() const { return m_panel; }
    WordListView *list() const { return m_list; }
    QToolBar *toolBar() const { return m_toolBar; }
    QToolButton *checkAllButton() const { return m_checkAll; }
    QToolButton *copyButton() const { return m_copy; }
    QLabel *attribution() const { return m_attribution; }

    // Batch filling: the list does not repaint between beginFill and endFill.
    void beginFill();
    void addWord(const QString &word);
    void endFill();
    QStringList words() const;

    // The same kind of window for other word lists (the anagrams of the
    // search box): its own caption and credit line.
    void setCaptionAndCredit(const QString &caption, const QString &credit);

    // Shows the window at its place on the owner's screen.
    void showPlaced();

private:
    QWidget *m_panel = nullptr;
    WordListView *m_list = nullptr;
    QToolBar *m_toolBar = nullptr;
    QToolButton *m_checkAll = nullptr;
    QToolButton *m_copy = nullptr;
    QLabel *m_attribution = nullptr;
};
