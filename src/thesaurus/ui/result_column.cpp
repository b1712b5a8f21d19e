/*
 * Builds the thesaurus result columns inside a scroll area, along with the toolbar, clipboard and
 * font-size pieces they share with other word lists. create() makes a framed column holding only
 * its caption and puts it in a row layout on the area's contents widget, before a closing stretch.
 * complete(), or the first fill(), adds the toolbar, the word list and its menu, and fill() loads
 * the words and turns painting back on. describe() rebuilds tooltips and accessible names whenever
 * the caption, shown form or translation changes. Toolbar icons are cached on the application
 * object, and clipboard writes go through one replaceable setter with timed retries.
 */
#include "thesaurus/ui/result_column.h"

#include <QApplication>
#include <QCoreApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QIcon>
#include <QVariant>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

#include "base/ui/accessibility.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "thesaurus/ui/word_list_view.h"
#include "thesaurus/word_rows.h"

namespace {
const char *const HostName = "columnsContents";
} // namespace

QIcon toolbarIcon(int index)
{
    static constexpr const char *kPictures[] = {":/icons/check_all.png", ":/icons/copy_words.png"};
    // Only indices 0 and 1 have pictures; any other index gives a null icon.
    if (index < 0 || index >= int(std::size(kPictures)))
        return QIcon();
    // Every column has both buttons: each picture is read once, not once per
    // column (reading them cost a third of making a column's toolbar).  Kept
    // with the application object, which outlives every window and goes
    // before the pictures' machinery.
    QCoreApplication *app = QCoreApplication::instance();
    const QByteArray key = QByteArrayLiteral("ideaburstToolbarIcon") + QByteArray::number(index);
    // Without an application object nothing is kept, and the picture is read again on every call.
    if (app) {
        const QVariant kept = app->property(key.constData());
        // A property never set reads back as an invalid QVariant, which does not convert, so the
        // first call for an index falls through to reading the picture and storing it.
        if (kept.canConvert<QIcon>())
            return kept.value<QIcon>();
    }
    QIcon icon(QString::fromLatin1(kPictures[index]));
    if (app)
        app->setProperty(key.constData(), QVariant::fromValue(icon));
    return icon;
}

// Keeps the image index it was made with and takes its icon from the shared cache at 16 by 16
// pixels; auto-raise leaves it flat until the pointer is over it.
ToolbarButton::ToolbarButton(int imageIndex, QWidget *parent) : QToolButton(parent), m_imageIndex(imageIndex)
{
    setIcon(toolbarIcon(imageIndex));
    setIconSize(QSize(16, 16));
    setAutoRaise(true);
}

QToolButton *addToolbarButton(QToolBar *toolBar, int imageIndex)
{
    // The toolbar lays its buttons out one after the other, so a new button
    // lands right of the last one.
    auto *button = new ToolbarButton(imageIndex, toolBar);
    toolBar->addWidget(button);
    return button;
}

// ---------------------------------------------------------------- actions

namespace wordlist {

QString defineItemText(const QString &word)
{
    constexpr int kLongest = 40;
    QString shown = word.simplified();
    if (shown.isEmpty())
        return QStringLiteral("Define");
    // For example, a word of 50 characters becomes its first 39 characters plus an ellipsis, 40 in
    // all.
    if (shown.size() > kLongest)
        shown = shown.left(kLongest - 1) + QChar(0x2026);
    // Doubled so the menu shows a literal ampersand instead of taking the next letter as a
    // keyboard shortcut.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("Define \u201c%1\u201d").arg(shown);
}

namespace {
// One function-local setter shared by every caller; it stays empty until setClipboardText is given
// one.
ClipboardSetter &clipboardSetter()
{
    static ClipboardSetter setter;
    return setter;
}
} // namespace

// Replaces the clipboard route for every later setClipboardText call; an empty function sends
// writes back to the system clipboard.
void setClipboardSetter(ClipboardSetter setter)
{
    clipboardSetter() = std::move(setter);
}

bool setClipboardText(const QString &text)
{
    // A setter that has been installed decides success by its own return value, and the system
    // clipboard is not touched.
    if (clipboardSetter())
        return clipboardSetter()(text);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // The clipboard gives no answer of its own: it refused when it does not
    // hand the text back.
    return clipboard->text() == text;
}

namespace {

// How long the clipboard is given before the second and the third try.
constexpr int kPasteRetryDelays[] = {100, 200};

// One try of pasteWords; a refusal tries again later, off a timer, while
// the window goes on.
void tryPasting(const QPointer<QWidget> &messageParent, const QString &text, int retriesDone,
                const std::function<void(bool)> &done)
{
    bool pasted = false;
    {
        // The inner block ends the busy cursor as soon as the clipboard call returns, before any
        // message box opens.
        BusyCursor busy;
        pasted = setClipboardText(text);
    }
    if (pasted) {
        msg::show(messageParent, QStringLiteral("Now you can paste the words in your editor window"));
    } else if (retriesDone < int(std::size(kPasteRetryDelays))) {
        // The retry timer is bound to the message parent, so closing that window drops the pending
        // try; with no parent the application object holds the timer.
        QObject *context = messageParent ? static_cast<QObject *>(messageParent.data()) : QCoreApplication::instance();
        // Trace: a first refusal with retriesDone 0 waits 100 ms and tries again with 1, and a
        // second refusal waits 200 ms and tries with 2. A third refusal finds 2 not below the
        // table's size of 2 and shows the error, so there are three tries in all.
        QTimer::singleShot(kPasteRetryDelays[retriesDone], context, [messageParent, text, retriesDone, done] {
            tryPasting(messageParent, text, retriesDone + 1, done);
        });
        // The early return keeps done from running while a retry is pending, so it is called once:
        // true on success, or false after the last refusal.
        return;
    } else {
        msg::show(messageParent, QStringLiteral("Cannot set clipboard!"), QStringLiteral("Error"), msg::Icon::Error);
    }
    if (done)
        done(pasted);
}

} // namespace

void pasteWords(QWidget *messageParent, const WordListModel *words, std::function<void(bool pasted)> done)
{
    {
        BusyCursor busy;
        // Emptying the clipboard first means the later text comparison cannot be met by the same
        // words left over from an earlier copy.
        setClipboardText(QString());
    }
    // With no model, the text is built from an empty list of words.
    const QString text = pastedWords(words ? words->checkedWords() : QStringList());
    tryPasting(QPointer<QWidget>(messageParent), text, 0, done);
}

// Only builds the fixed, unmovable bar and its two buttons; nothing is connected until
// wireToolbar, so callers pair the two or use makeWordListToolbar.
Toolbar makeToolbar(QWidget *parent)
{
    Toolbar t;
    t.bar = new QToolBar(parent);
    t.bar->setObjectName(QStringLiteral("toolBar"));
    t.bar->setIconSize(QSize(16, 16));
    t.bar->setMovable(false);
    t.checkAll = addToolbarButton(t.bar, 0);
    t.checkAll->setObjectName(QStringLiteral("checkAllButton"));
    t.checkAll->setToolTip(QStringLiteral("Check / uncheck all"));
    t.checkAll->setAccessibleName(QStringLiteral("Check or uncheck all"));
    t.copy = addToolbarButton(t.bar, 1);
    t.copy->setObjectName(QStringLiteral("copyButton"));
    t.copy->setToolTip(QStringLiteral("Copy the checked words"));
    t.copy->setAccessibleName(QStringLiteral("Copy the checked words"));
    a11y::nameInnerControls(parent);
    return t;
}

void wireToolbar(const Toolbar &toolbar, WordListView *list)
{
    // The guarded pointer makes the buttons do nothing once the list is deleted, while each
    // connection lives as long as its own button.
    QPointer<WordListView> guarded(list);
    QToolButton *copy = toolbar.copy;
    QObject::connect(toolbar.checkAll, &QToolButton::clicked, toolbar.checkAll, [guarded] {
        if (guarded)
            guarded->toggleAllChecked();
    });
    QObject::connect(copy, &QToolButton::clicked, copy, [copy, guarded] {
        // Messages about the copy open over the window holding the button.
        if (guarded)
            pasteWords(copy->window(), guarded->words());
    });
}

QToolBar *makeWordListToolbar(QWidget *parent, WordListView *list)
{
    const Toolbar t = makeToolbar(parent);
    wireToolbar(t, list);
    return t.bar;
}

} // namespace wordlist

namespace columnhooks {
std::function<QString()> saveDialog;
std::function<bool(QFont &font)> fontDialog;
std::function<bool(QColor &color)> colorDialog;
} // namespace columnhooks

// ---------------------------------------------------------------- font size

void FontSizeSteps::step(QFont &font, int delta)
{
    // pointSize() is -1 for a font sized in pixels, so the step then works on the pixel size
    // instead.
    const bool points = font.pointSize() > 0;
    const int applied = points ? font.pointSize() : font.pixelSize();
    int requested = applied;
    // The remembered request is reused only while the font still shows its clamped value. Trace:
    // at 1 pt, a step of -1 asks for 0 and shows 1. A later step of +1 starts from 0 and still
    // shows 1, so steps taken below 1 must each be undone. A font changed elsewhere starts from
    // its applied size.
    if (m_requested && qMax(1, *m_requested) == applied)
        requested = *m_requested;
    requested += delta;
    m_requested = requested;
    if (points)
        font.setPointSize(qMax(1, requested));
    else
        font.setPixelSize(qMax(1, requested));
}

// ---------------------------------------------------------------- caption

ColumnCaption::ColumnCaption(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // Plain text, so a caption containing markup characters shows exactly as typed.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ColumnCaption::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handler runs first, then the caption reports the double-click to the column.
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

// ---------------------------------------------------------------- column

namespace {
// With create false nothing is changed: whatever contents widget the area has is returned, even
// one without a row layout, or null.
QWidget *hostOf(QScrollArea *area, bool create)
{
    // The results area's contents widget holds the columns in a row layout
    // (closed by a stretch); it is made on first use.
    QWidget *host = area->widget();
    if (host && qobject_cast<QHBoxLayout *>(host->layout()))
        return host;
    if (!create)
        return host;
    // A widget that already has some other layout cannot take the row layout, so a fresh host
    // replaces it; setWidget destroys the previous contents widget. A bare widget is reused.
    if (!host || host->layout()) {
        host = new QWidget;
        host->setObjectName(QLatin1String(HostName));
        area->setWidget(host);
    }
    // Resizable contents let the host fill the area's height, so the vertically expanding columns
    // stretch with it.
    area->setWidgetResizable(true);
    auto *layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch keeps the columns packed to the left, and create() always inserts before it.
    layout->addStretch(1);
    return host;
}
} // namespace

// A new column holds only its caption; complete() adds the rest.
ResultColumn::ResultColumn(QWidget *host, int number, const QString &caption, const QFont &font)
    : QFrame(host), m_number(number), m_label(new ColumnCaption(caption, this))
{
    setObjectName(QStringLiteral("column%1").arg(number));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setFont(font);
    setFixedWidth(kNormalWidth);
    // Fixed horizontally, so only setColumnWidth changes the width, and expanding vertically to
    // fill the host.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    m_label->setObjectName(QStringLiteral("captionLabel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_label);
    connect(m_label, &ColumnCaption::doubleClicked, this, &ResultColumn::captionDoubleClicked);
}

void ResultColumn::paintEvent(QPaintEvent *event)
{
    // The raised one-pixel panel edge, light at the top and left, dark at
    // the bottom and right, drawn as four filled strips: the common styles
    // draw it as stroked lines, ten times the cost, for every column at
    // every paint of the results.  The same pixels, where they are known to
    // be the same: the program's own style, whole pixels; anything else is
    // left to the frame.
    if (frameShape() != QFrame::Panel || frameShadow() != QFrame::Raised || lineWidth() != 1
        || devicePixelRatioF() != 1.0 || style()->name() != QLatin1String("fusion")) {
        QFrame::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect r = rect();
    const QPalette &colours = palette();
    // For a 100 by 300 column: the light strips are row 0 over x 0–98 and column 0 over y 0–298.
    // The dark strips are row 299 over x 0–99 and column 99 over y 0–299. The shortened light
    // strips leave the top-right and bottom-left corner pixels dark.
    painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), colours.light());
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), colours.light());
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colours.dark());
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), colours.dark());
}

ResultColumn *ResultColumn::create(QScrollArea *area, int columnNumber, const QString &caption,
                                   const QFont &font)
{
    QWidget *host = hostOf(area, true);
    auto *column = new ResultColumn(host, columnNumber, caption, font);
    auto *layout = static_cast<QHBoxLayout *>(host->layout());
    // Before the closing stretch: the columns stand side by side in
    // creation order.
    layout->insertWidget(layout->count() - 1, column);
    // A child added to a host that is already visible is not shown on its own.
    column->show();
    return column;
}

QList<ResultColumn *> ResultColumn::columnsOf(const QScrollArea *area)
{
    QList<ResultColumn *> out;
    // hostOf changes nothing when create is false, which is what allows the const area to be cast.
    QWidget *host = area ? hostOf(const_cast<QScrollArea *>(area), false) : nullptr;
    if (!host)
        return out;
    // children() keeps the creation order; the layout order may differ
    // (a wide column moves to the front).
    for (QObject *child : host->children())
        if (auto *column = qobject_cast<ResultColumn *>(child))
            out << column;
    return out;
}

void ResultColumn::removeAll(QScrollArea *area)
{
    // Deletes from the last column made to the first; each deleted column leaves the row layout on
    // its own, while the host and its stretch stay.
    const QList<ResultColumn *> columns = columnsOf(area);
    for (auto it = columns.crbegin(); it != columns.crend(); ++it)
        delete *it;
}

ResultColumn *ResultColumn::ofControl(const QObject *control)
{
    // The walk starts at the control itself and climbs through its parents; a control in no column
    // gives null.
    for (const QObject *o = control; o; o = o->parent()) {
        if (auto *column = qobject_cast<const ResultColumn *>(o))
            return const_cast<ResultColumn *>(column);
    }
    return nullptr;
}

QString ResultColumn::caption() const
{
    return m_label->text();
}

void ResultColumn::setCaption(const QString &caption)
{
    m_label->setText(caption);
    describe();
}

void ResultColumn::setShownForm(const QString &form)
{
    m_shownForm = form;
    describe();
}

void ResultColumn::setTranslatedFrom(const QString &source, const QString &language, const QString &engine,
                                     const QString &note)
{
    // The current caption is taken as the translated text, so the caption must be set before this
    // is called.
    m_translatedFrom = translationCaptionText(source, caption().trimmed(), language, engine, note);
    describe();
}

QString ResultColumn::translationCaptionText(const QString &source, const QString &translation,
                                             const QString &language, const QString &engine, const QString &note)
{
    // For example, "house", "Haus", "German" and "dictionary" give "house → Haus (German,
    // dictionary)"; a note, if any, follows on its own line.
    const QString made = engine.isEmpty() ? language : language + QStringLiteral(", ") + engine;
    QString text = QStringLiteral("%1 \u2192 %2 (%3)").arg(source, translation, made);
    if (!note.isEmpty())
        text += QLatin1Char('\n') + note;
    return text;
}

void ResultColumn::describe()
{
    const QString word = caption().trimmed();
    // A caption of " run " with the shown form "running" gives "run: synonyms of running".
    QString note = m_shownForm.isEmpty() ? QString() : QStringLiteral("%1: synonyms of %2").arg(word, m_shownForm);
    if (!m_translatedFrom.isEmpty())
        note = note.isEmpty() ? m_translatedFrom : m_translatedFrom + QLatin1Char('\n') + note;
    m_label->setToolTip(note);
    m_label->setAccessibleDescription(note);
    // Before complete() only the caption is described; complete() calls this again once the list
    // and buttons exist.
    if (!m_list)
        return;
    m_list->setAccessibleDescription(note);
    m_list->setAccessibleName(QStringLiteral("Synonyms of ") + word);
    m_checkAll->setAccessibleName(QStringLiteral("Check or uncheck all synonyms of ") + word);
    m_copy->setAccessibleName(QStringLiteral("Copy the checked synonyms of ") + word);
}

void ResultColumn::placeInTabOrder()
{
    // After the previous column's list, or after the results area itself for
    // the first column; columns are made after the rest of the window.
    QWidget *before = nullptr;
    if (QWidget *host = parentWidget()) {
        for (QObject *child : host->children()) {
            // Stopping at this column means only earlier columns count, and the last earlier one
            // with a list wins.
            if (child == this)
                break;
            if (auto *column = qobject_cast<ResultColumn *>(child); column && column->m_list)
                before = column->m_list;
        }
        if (!before)
            for (QWidget *w = host->parentWidget(); w; w = w->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(w)) {
                    before = area;
                    break;
                }
    }
    // With neither an earlier list nor an enclosing scroll area, Qt's default tab order stays.
    if (!before)
        return;
    QWidget::setTabOrder(before, m_checkAll);
    QWidget::setTabOrder(m_checkAll, m_copy);
    QWidget::setTabOrder(m_copy, m_list);
}

WordListModel *ResultColumn::words() const
{
    return m_list ? m_list->words() : nullptr;
}

void ResultColumn::complete()
{
    // Calling it a second time changes nothing.
    if (m_list)
        return;
    auto *layout = static_cast<QVBoxLayout *>(this->layout());

    // The list: fixed item height measured with the default interface font;
    // its own font follows the panel's.
    m_list = new WordListView(this);
    m_list->setObjectName(QStringLiteral("wordList"));
    m_list->words()->setDescribesLevels(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Painting stays off until fill() has loaded the words.
    m_list->setUpdatesEnabled(false);

    const wordlist::Toolbar toolbar = wordlist::makeToolbar(this);
    m_toolBar = toolbar.bar;
    m_checkAll = toolbar.checkAll;
    m_copy = toolbar.copy;

    // The menu is a child of the list, so it goes with the list.
    m_menu = new QMenu(m_list);
    m_menu->setObjectName(QStringLiteral("columnMenu"));
    m_dictionaryAction = m_menu->addAction(QStringLiteral("Browse to online dictionary"));
    m_alpha3Action = m_menu->addAction(QStringLiteral("Alpha 3"));
    m_rhymeAction = m_menu->addAction(QStringLiteral("Rhyme this word"));
    connect(m_list, &QWidget::customContextMenuRequested, this, &ResultColumn::requestMenu);
    connect(m_list, &WordListView::listDoubleClicked, this, [this] {
        const QString word = wordUnderPointer();
        // A double-click away from any word emits nothing.
        if (!word.isEmpty())
            emit wordDoubleClicked(word);
    });
    wordlist::wireToolbar(toolbar, m_list);

    layout->addWidget(m_toolBar);
    layout->addWidget(m_list, 1);
    describe();
    // Runs last, because the tab order needs the toolbar buttons and the list to exist.
    placeInTabOrder();
}

void ResultColumn::fill(const QList<ColumnWord> &words)
{
    // A column filled without an explicit complete() call builds its list first.
    if (!m_list)
        complete();
    QList<WordListModel::Item> items;
    items.reserve(words.size());
    for (const ColumnWord &w : words)
        items.append(WordListModel::Item{w.text, w.level, false});
    m_list->words()->addWords(std::move(items));
    // End of the batch update.
    m_list->setUpdatesEnabled(true);
}

QString ResultColumn::wordUnderPointer() const
{
    if (!m_list)
        return QString();
    // The position is the one requestMenu stored last, so this reads the word under the most
    // recent menu click.
    const int row = m_list->itemAt(m_list->pointerPos());
    return row >= 0 ? m_list->words()->text(row) : QString();
}

void ResultColumn::requestMenu(const QPoint &viewportPos)
{
    // Stored first, so that handlers of menuOpening and the menu's actions read this word through
    // wordUnderPointer.
    m_list->setPointerPos(viewportPos);
    // No word under the pointer: the menu's commands would have nothing to
    // act on, so it does not open.
    if (m_list->itemAt(viewportPos) < 0)
        return;
    emit menuOpening(wordUnderPointer());
    m_menu->popup(m_list->viewport()->mapToGlobal(viewportPos));
}

void ResultColumn::setWordFont(const QFont &font)
{
    setFont(font);
    // A newly chosen font clears the remembered steps, so the next step starts from its size.
    m_sizeSteps.reset();
}

void ResultColumn::stepFontSize(int delta)
{
    QFont font = this->font();
    // Steps are remembered per column, so columns sized separately keep their own requests.
    m_sizeSteps.step(font, delta);
    setFont(font);
}

void ResultColumn::setWide(bool wide, int wideWidth)
{
    m_wide = wide;
    if (wide) {
        // A wide column moves to the front of the row; turning wide off later leaves it there at
        // normal width.
        moveToFront();
        setColumnWidth(wideWidth);
    } else {
        setColumnWidth(kNormalWidth);
    }
    // A wide list shows its words in kWideColumns columns, and a normal list in one.
    if (m_list)
        m_list->setColumns(wide ? kWideColumns : 1);
}

void ResultColumn::moveToFront()
{
    auto *layout = parentWidget() ? qobject_cast<QHBoxLayout *>(parentWidget()->layout()) : nullptr;
    if (!layout)
        return;
    layout->removeWidget(this);
    // Index 0 puts it before every other column while the stretch stays last; columnsOf still
    // reports creation order.
    layout->insertWidget(0, this);
}

void ResultColumn::setColumnWidth(int width)
{
    // A zero or negative width, for example from an unset or odd wide-width setting, becomes one
    // pixel.
    setFixedWidth(qMax(1, width));
}
