#pragma once
#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QList>
#include <QListView>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

// The check list of a result column (and of the rhyme window): a list model
// whose items carry a text, a check state and the level at which the word
// was found, a view with a fixed item height, and the delegate that draws an
// item in its level's colours.

// Role under which an item's level (0, 1 or 2) is stored.
constexpr int kWordLevelRole = Qt::UserRole + 1;

class QKeyEvent;
class QWidget;

class WordListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    struct Item
    {
        QString text;
        int level = 0;
        bool checked = false;
    };

    explicit WordListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // A new last item, unchecked.
    void addWord(const QString &text, int level = 0);
    // Many new last items, unchecked, in one insertion (a column is filled
    // this way); the list is taken over rather than copied.
    void addWords(QList<Item> items);

    int count() const { return m_items.size(); }
    QString text(int row) const;
    int level(int row) const;
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void setAllChecked(bool checked);
    // Texts of the ticked items, in list order.
    QStringList checkedWords() const;

    // What a word's level means, as its tooltip and its accessible
    // description say it (the colours show the same to sighted users).
    static QString levelName(int level);
    // Whether tooltips and descriptions name the level (synonym lists do;
    // rhyme and anagram lists have no levels).
    void setDescribesLevels(bool on) { m_describesLevels = on; }

    // What a word means, in one short line (empty when unknown).  Once set,
    // a word's tooltip and accessible description add it.  It is asked only
    // when they are asked for, once per word, never while the list fills.
    // The describer is called on the interface thread and gives the
    // look-up, which runs on a worker of the pool (the dictionaries may be
    // slow to open); until its answer comes, the tooltip and description
    // are those of a word without a sense, and then they change
    // (dataChanged, senseArrived).  Answers are kept per word.
    using SenseLookup = std::function<QString()>;
    using SenseDescriber = std::function<SenseLookup(const QString &word)>;
    void setSenseDescriber(SenseDescriber describer);

signals:
    // The sense of `word` has come; its items' tooltips now carry it.
    void senseArrived(const QString &word);

private:
    QString senseOf(const QString &word) const;

    QList<Item> m_items;
    bool m_describesLevels = false;
    SenseDescriber m_senseDescriber;
    mutable QHash<QString, QString> m_senses;
    // Words whose look-up runs; a describer set since makes their answers stale.
    mutable QSet<QString> m_asking;
    quint64 m_describerGeneration = 0;
};

// Draws one item of a word list: the check box, then the text area filled
// with the level's background, the text in the level's colour and style.
class WordItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit WordItemDelegate(int itemHeight, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    int itemHeight() const { return m_itemHeight; }

    // Colours and style of a level; anything but 1 and 2 reads as level 0.
    static QColor levelBackground(int level);
    static QColor levelTextColor(int level);
    static bool levelBold(int level);
    static bool levelItalic(int level);
    // The colours the item check boxes are drawn with: light whatever the
    // appearance of the program (`around`).
    static QPalette checkBoxPalette(const QPalette &around);
    // Loads the faces of `font` that lists in it are drawn with (the font
    // itself and its level styles), so that the first list drawn does not
    // wait for the font system; with the `window` the lists stand in, also
    // draws the common letters of each face once, as the window's lists will
    // have them, so that the first list drawn finds their pictures made.  A
    // few milliseconds, once: the window calls it after its first paint.
    static void loadFaces(const QFont &font, const QWidget *window = nullptr);

private:
    int m_itemHeight;
    // The check-box palette made last, and the palette it was made from.
    mutable std::optional<QPalette> m_checkPalette;
    mutable QPalette m_checkPaletteOf;
    // The check boxes as the style draws them, by state, size and pixel
    // ratio: a screen of items blits a few pictures instead of drawing each
    // box anew.  Emptied when the palette changes.
    mutable QHash<quint64, QPixmap> m_checkBoxes;
};

// The item drawing handler shared by every column list and the rhyme list:
// fills the text rectangle with the level's background, draws the text on
// one line, vertically centred, 2 pixels in from the reading-order start,
// without mnemonic processing.
void drawWordItem(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index, const QRect &textRect);

// The list view of a column.  Fixed item height (the height of "test" in the
// default interface font + 3, measured at creation), uniform item sizes, and
// a wide mode that shows the items in three side-by-side columns.
class WordListView : public QListView
{
    Q_OBJECT
public:
    explicit WordListView(QWidget *parent = nullptr);

    WordListModel *words() const { return m_model; }
    int itemHeight() const { return m_delegate->itemHeight(); }

    // The item under a point in viewport coordinates, -1 when none (below the
    // last item, for example).
    int itemAt(const QPoint &viewportPos) const;
    // The item under the mouse pointer, -1 when none.
    int itemUnderMouse() const;
    // Where the pointer was (viewport coordinates) at the last double-click
    // or context-menu request on this list.
    QPoint pointerPos() const { return m_pointerPos; }
    void setPointerPos(const QPoint &viewportPos) { m_pointerPos = viewportPos; }

    // Three side-by-side columns (items run down the first, then the next)
    // or the single column.
    void setColumns(int columns);
    int columns() const { return m_columns; }

    // Height of "test" in the application's default font, plus 3.
    static int defaultItemHeight();

    // True for the key that opens a context menu besides the Menu key
    // (Shift+F10).
    static bool isMenuKey(const QKeyEvent *event);
    // Opens the context menu from the keyboard: at the current item (the
    // first one when there is none), as a right-click on it would.
    void openMenuAtCurrentItem();

    // The check-all button of the list's toolbar: ticks every word, or
    // unticks them all when the last press ticked them.  What the user ticks
    // by hand does not change what the next press does.
    void toggleAllChecked();
    // True when the last press of the check-all button ticked every word.
    bool tickedAllLast() const { return m_tickedAllLast; }

signals:
    // A double-click anywhere in the list (on an item or not).
    void listDoubleClicked();

protected:
    bool event(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateGrid();
    // The tooltip again, with the sense that has come, when the pointer
    // still rests on an item of `word`.
    void showArrivedSense(const QString &word);

    WordListModel *m_model;
    WordItemDelegate *m_delegate;
    int m_columns = 1;
    QPoint m_pointerPos{-1, -1};
    bool m_tickedAllLast = false;
    bool m_openingMenu = false;
};
