/*
 * Builds and drives the definition window: a word box, the senses as HTML, the synonym and
 * opposite lists, and a Back button. Every page comes from the WordDefiner member, and both define
 * and back pass their result through showPage. showPage refills every widget and sets Back from
 * canGoBack. List words are followed by click or Enter through follow. An event filter on each
 * list and its viewport tells a double-click's second click from a fresh choice, and showFor
 * reuses the owner's one window, found by object name.
 */
#include "meanings/ui/definition_window.h"

#include "base/ui/headings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "base/ui/accessibility.h"
#include "base/ui/busy_cursor.h"

namespace {
// The object name showFor looks for among the owner's direct children, so one owner keeps one
// window.
const char *const kWindowName = "definitionWindow";

// Labels show plain text, so a word or notice that holds markup is never rendered as rich text.
QLabel *namedLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

DefinitionWindow::DefinitionWindow(MeaningsLookup &lookup, SynonymProvider *provider, QWidget *parent)
    : QWidget(parent, Qt::Window), m_definer(lookup, provider)
{
    // Announced as a window of its own, as the desktop's windows are.
    a11y::installInterfaces();
    setObjectName(QLatin1String(kWindowName));
    // Closing deletes the window, so a later showFor makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Definition"));
    setAccessibleName(QStringLiteral("Definition"));
    resize(560, 520);

    m_notice = namedLabel(QString(), "noticeLabel", this);
    m_notice->setWordWrap(true);
    m_notice->setAccessibleName(QStringLiteral("Notice"));
    m_notice->hide();

    auto *wordLabel = namedLabel(QStringLiteral("&Word:"), "wordLabel", this);
    m_wordEdit = new QLineEdit(this);
    m_wordEdit->setObjectName(QStringLiteral("wordEdit"));
    m_wordEdit->setAccessibleName(QStringLiteral("Word to define"));
    QFont big = m_wordEdit->font();
    big.setBold(true);
    // The word is shown 30% larger than the box's default font, e.g. 10 points becomes 13.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_wordEdit->setFont(big);
    wordLabel->setBuddy(m_wordEdit);
    m_defineButton = new QPushButton(QStringLiteral("&Define"), this);
    m_defineButton->setObjectName(QStringLiteral("defineButton"));
    m_defineButton->setAccessibleName(QStringLiteral("Define the word"));

    m_message = namedLabel(QString(), "messageLabel", this);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_message->setAccessibleName(QStringLiteral("Message"));
    m_message->hide();

    m_senses = new QTextBrowser(this);
    m_senses->setObjectName(QStringLiteral("sensesView"));
    // Clicking a link in the senses does not replace the page with the link's target.
    m_senses->setOpenLinks(false);
    // Tab leaves the view for the lists instead of moving through its text.
    m_senses->setTabChangesFocus(true);

    m_synonymsLabel = namedLabel(QStringLiteral("&Synonyms"), "synonymsLabel", this);
    m_synonyms = new QListWidget(this);
    m_synonyms->setObjectName(QStringLiteral("synonymsList"));
    m_synonymsLabel->setBuddy(m_synonyms);
    m_oppositesLabel = namedLabel(QStringLiteral("&Opposites"), "oppositesLabel", this);
    m_opposites = new QListWidget(this);
    m_opposites->setObjectName(QStringLiteral("oppositesList"));
    m_oppositesLabel->setBuddy(m_opposites);
    for (QListWidget *list : {m_synonyms, m_opposites}) {
        list->setToolTip(QStringLiteral("Click a word, or choose it and press Enter, to define it"));
        // The list itself receives Enter for follow; its viewport receives the mouse presses and
        // double-clicks that set m_doubleClicked.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        list->setItemDelegate(new ListHeadingDelegate(list));
        connect(list, &QListWidget::itemClicked, this, &DefinitionWindow::followClicked);
    }

    m_backButton = new QPushButton(QStringLiteral("&Back"), this);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_backButton->setAccessibleName(QStringLiteral("Back to the word before"));
    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));

    auto *wordRow = new QHBoxLayout;
    wordRow->addWidget(wordLabel);
    wordRow->addWidget(m_wordEdit, 1);
    wordRow->addWidget(m_defineButton);

    auto *synonymsColumn = new QVBoxLayout;
    synonymsColumn->addWidget(m_synonymsLabel);
    synonymsColumn->addWidget(m_synonyms);
    auto *oppositesColumn = new QVBoxLayout;
    oppositesColumn->addWidget(m_oppositesLabel);
    oppositesColumn->addWidget(m_opposites);
    auto *listsRow = new QHBoxLayout;
    listsRow->addLayout(synonymsColumn);
    listsRow->addLayout(oppositesColumn);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_backButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_notice);
    layout->addLayout(wordRow);
    layout->addWidget(m_message);
    // The senses take three shares of the height to the lists' one.
    layout->addWidget(m_senses, 3);
    layout->addLayout(listsRow, 1);
    layout->addLayout(buttonRow);

    // Tab follows the window's reading order, top to bottom, then the buttons.
    setTabOrder(m_wordEdit, m_defineButton);
    setTabOrder(m_defineButton, m_senses);
    setTabOrder(m_senses, m_synonyms);
    setTabOrder(m_synonyms, m_opposites);
    setTabOrder(m_opposites, m_backButton);
    setTabOrder(m_backButton, m_closeButton);

    connect(m_wordEdit, &QLineEdit::returnPressed, this, &DefinitionWindow::defineTyped);
    connect(m_defineButton, &QPushButton::clicked, this, &DefinitionWindow::defineTyped);
    connect(m_backButton, &QPushButton::clicked, this, &DefinitionWindow::goBack);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // Back starts disabled; showPage enables it once the definer has a word to return to.
    m_backButton->setEnabled(false);
}

DefinitionWindow::~DefinitionWindow() = default;

DefinitionWindow *DefinitionWindow::showFor(QWidget *owner, MeaningsLookup &lookup, SynonymProvider *provider,
                                            const QString &word, const QString &notice)
{
    // A found window keeps the lookup and provider it was made with; these arguments reach only a
    // new window. Without an owner, every call makes a new window.
    auto *window = owner ? owner->findChild<DefinitionWindow *>(QLatin1String(kWindowName), Qt::FindDirectChildrenOnly)
                         : nullptr;
    if (!window)
        window = new DefinitionWindow(lookup, provider, owner);
    window->define(word, notice);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void DefinitionWindow::define(const QString &word, const QString &notice)
{
    // The busy object lives until define returns, across both the lookup and the refill of the
    // page.
    BusyCursor busy;
    showPage(m_definer.define(word), notice);
}

void DefinitionWindow::goBack()
{
    // Nothing happens when the definer has no earlier word, whatever the button's state.
    if (!m_definer.canGoBack())
        return;
    BusyCursor busy;
    // Going back passes an empty notice, so a notice shown with an earlier word disappears.
    showPage(m_definer.back(), QString());
}

void DefinitionWindow::defineTyped()
{
    // Surrounding and doubled spaces are folded; an entry of spaces only defines nothing.
    const QString word = m_wordEdit->text().simplified();
    if (!word.isEmpty())
        define(word);
}

void DefinitionWindow::followClicked(QListWidgetItem *item)
{
    // The second click of a double-click lands on the list of the word the
    // first click showed: it is not a choice of its own.
    if (m_doubleClicked)
        return;
    follow(item);
}

void DefinitionWindow::follow(QListWidgetItem *item)
{
    // A heading is no word to follow.
    if (item && !item->text().isEmpty() && (item->flags() & Qt::ItemIsEnabled))
        define(item->text());
}

bool DefinitionWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A press clears the flag and a double-click sets it. The itemClicked that follows the
    // double-click's release is ignored, and the next single press clears the flag again.
    if (event->type() == QEvent::MouseButtonPress)
        m_doubleClicked = false;
    else if (event->type() == QEvent::MouseButtonDblClick)
        m_doubleClicked = true;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *list = qobject_cast<QListWidget *>(watched);
        // Only the list passes this cast, not its viewport. Enter follows the current row and is
        // consumed, so the key goes no further.
        if (list && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            follow(list->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Wraps plain words as rows that are not headings, so both overloads share one filler.
void DefinitionWindow::fillList(QListWidget *list, QLabel *label, const QStringList &words, const QString &what,
                                const QString &word)
{
    QList<definitionpage::ListRow> rows;
    for (const QString &w : words)
        rows << definitionpage::ListRow{w, false};
    fillList(list, label, rows, what, word);
}

void DefinitionWindow::fillList(QListWidget *list, QLabel *label, const QList<definitionpage::ListRow> &rows,
                                const QString &what, const QString &word)
{
    list->clear();
    // Row of the first real word, which becomes current; it stays -1 when every row is a heading.
    int first = -1;
    for (const definitionpage::ListRow &row : rows) {
        auto *item = new QListWidgetItem(row.text, list);
        if (row.heading) {
            item->setFlags(Qt::NoItemFlags);
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setData(Qt::AccessibleDescriptionRole, QStringLiteral("heading"));
            item->setData(ListHeadingDelegate::kHeadingRole, true);
        } else if (first < 0) {
            // For example, rows [heading, "cold", "cool"] give first = 1.
            first = list->count() - 1;
        }
    }
    // An empty list shows a disabled "(none)" row that follow ignores; a list of headings alone
    // gets no current row.
    if (rows.isEmpty()) {
        auto *none = new QListWidgetItem(QStringLiteral("(none)"), list);
        none->setFlags(Qt::NoItemFlags);
    } else if (first >= 0) {
        list->setCurrentRow(first);
    }
    // The accessible name reads, for example, "Synonyms of hot", so a screen reader names the list
    // with its word.
    list->setAccessibleName(what + QStringLiteral(" of ") + word);
    label->setAccessibleName(what);
}

void DefinitionWindow::showPage(const DefinitionPage &page, const QString &notice)
{
    // The page is kept so that page() reports what is on screen.
    m_page = page;
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
    m_wordEdit->setText(page.word);
    setWindowTitle(QStringLiteral("Definition of ") + page.word);

    m_message->setText(page.message);
    // The message and the senses show alternately: the message only when nothing was found.
    m_message->setVisible(!page.found());
    // The word is HTML-escaped before going into the heading.
    m_senses->setHtml(QStringLiteral("<h2>%1</h2>").arg(page.word.toHtmlEscaped()) + definitionpage::sensesHtml(page));
    m_senses->setVisible(page.found());
    m_senses->setAccessibleName(QStringLiteral("Meanings of ") + page.word);
    // The senses' plain text also serves as the view's accessible description.
    m_senses->setAccessibleDescription(definitionpage::sensesText(page));

    fillList(m_synonyms, m_synonymsLabel, page.synonyms, QStringLiteral("Synonyms"), page.word);
    fillList(m_opposites, m_oppositesLabel, definitionpage::oppositeRows(page), QStringLiteral("Opposites"),
             page.word);
    // Back is updated after every page from the definer's own history.
    m_backButton->setEnabled(m_definer.canGoBack());
}
