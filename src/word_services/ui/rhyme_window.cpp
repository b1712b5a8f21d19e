#include "word_services/ui/rhyme_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "base/ui/accessibility.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/word_list_view.h"

namespace {
// Nearest whole pixel, a half going to the even neighbour.
int roundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5)
        return int(lower) + 1;
    if (fraction < 0.5)
        return int(lower);
    const int l = int(lower);
    return l % 2 == 0 ? l : l + 1;
}
} // namespace

RhymeWindow::RhymeWindow(const QString &word, const QFont &font, QWidget *owner)
    : QWidget(owner, Qt::Tool)
{
    // Announced as a window of its own, as the desktop's windows are.
    a11y::installInterfaces();
    setObjectName(QStringLiteral("rhymeWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(captionFor(word));
    // Escape closes it, as it closes the desktop's other small windows.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    m_panel->setFont(font);
    outer->addWidget(m_panel);

    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The list is made first so that its item height is measured on a new
    // list (the default interface font), as in the result columns.
    m_list = new WordListView(m_panel);
    m_list->setObjectName(QStringLiteral("wordList"));
    m_list->setContextMenuPolicy(Qt::NoContextMenu);

    const wordlist::Toolbar toolbar = wordlist::makeToolbar(m_panel);
    m_toolBar = toolbar.bar;
    m_checkAll = toolbar.checkAll;
    m_copy = toolbar.copy;
    wordlist::wireToolbar(toolbar, m_list);

    m_attribution = new QLabel(m_panel);
    m_attribution->setObjectName(QStringLiteral("attribution"));
    m_attribution->setTextFormat(Qt::PlainText);
    m_attribution->setText(attributionText());
    m_attribution->setWordWrap(false);
    m_attribution->setContentsMargins(4, 2, 4, 2);

    layout->addWidget(m_toolBar);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_attribution);
    m_list->setAccessibleName(windowTitle());
    // The list was made first; Tab still reads the toolbar first.
    setTabOrder(m_checkAll, m_copy);
    setTabOrder(m_copy, m_list);

    // The credit line stays on one line: the window is at least that wide.
    resize(qMax(kDefaultWidth, minimumSizeHint().width()), sizeHint().height());
}

void RhymeWindow::setCaptionAndCredit(const QString &caption, const QString &credit)
{
    setWindowTitle(caption);
    m_list->setAccessibleName(caption);
    m_attribution->setText(credit);
    resize(qMax(width(), minimumSizeHint().width()), height());
}

QString RhymeWindow::attributionText()
{
    return QStringLiteral("Rhymes by RhymeBrain - http://rhymebrain.com");
}

QRect RhymeWindow::placementOn(const QRect &screen, int width)
{
    const int left = screen.left() + (screen.width() - width) / 2;
    const int top = screen.top() + roundHalfEven(screen.height() / 3.0);
    const int height = roundHalfEven(screen.height() / 2.0);
    return QRect(left, top, width, height);
}

void RhymeWindow::beginFill() { m_list->setUpdatesEnabled(false); }

void RhymeWindow::addWord(const QString &word) { m_list->words()->addWord(word, 0); }

void RhymeWindow::endFill()
{
    m_list->setUpdatesEnabled(true);
    m_list->viewport()->update();
}

QStringList RhymeWindow::words() const
{
    QStringList out;
    const WordListModel *model = m_list->words();
    for (int i = 0; i < model->count(); ++i)
        out << model->text(i);
    return out;
}

void RhymeWindow::showPlaced()
{
    QScreen *screen = nullptr;
    if (QWidget *owner = parentWidget())
        screen = owner->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect place = placementOn(screen->geometry(), width());
        // The frame's top-left goes to the place; the client area follows.
        resize(place.width(), place.height());
        move(place.topLeft());
        show();
        // The height is the whole window's, its frame included, once the
        // window system has given it one.
        const int frameExtra = frameGeometry().height() - height();
        if (frameExtra > 0 && frameExtra < place.height())
            resize(width(), place.height() - frameExtra);
        return;
    }
    show();
}
