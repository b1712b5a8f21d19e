/*
 * Builds the GO controls on the given window and drives a GoSession for them. GO, clicked or
 * reached by Enter in the phrase box, sends a request built from the phrase, the level, the
 * thesaurus language and the router choice. The session's signals then start, caption, fill or
 * drop one result column at a time and move the shared progress dialog, until finished ends the
 * run. Save and Copy gather the checked words of every column. The font buttons change the
 * context's word font and the columns shown. Synonym trees reach the same progress dialog and a
 * cancel flag through callbacks.
 */
#include "thesaurus/ui/go_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>

#include <cmath>

#include "base/atomic_file.h"
#include "base/ui/busy_cursor.h"
#include "base/gui/color_value.h"
#include "base/ui/messages.h"
#include "base/ui/progress_dialog.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/synonym_tree_window.h"
#include "thesaurus/ui/word_context.h"
#include "thesaurus/ui/word_list_view.h"
#include "thesaurus/word_rows.h"

namespace {

// Gives the widget its object name and returns the same pointer, so a widget can be made and named
// in one expression.
template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton *makeButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = named(new QPushButton(text, parent), name);
    // Auto-default off: inside a dialog, a focused button would otherwise become the default one
    // that Enter presses.
    button->setAutoDefault(false);
    return button;
}

// The level combo's level; a typed text (an editable combo may also have
// taken it in as an item of its own) names none of the three.
GoLevel levelOf(const QComboBox *combo)
{
    // An editable combo is matched by its text, as a whole and ignoring case (typing "ideaburst"
    // gives position 1); text that matches no item gives -1. A fixed combo gives its current
    // index.
    const int position = combo->isEditable()
                             ? combo->findText(combo->currentText(), Qt::MatchFixedString)
                             : combo->currentIndex();
    return goLevelAt(position);
}

// Enter in the phrase box clicks GO; the key itself is left alone.
class EnterClicks : public QObject
{
public:
    // Parented to the watched object, so it is deleted with it; nothing else holds it.
    EnterClicks(QObject *watched, QPushButton *button) : QObject(watched), m_button(button)
    {
        watched->installEventFilter(this);
    }

protected:
    // Both Return and the keypad's Enter click the button, synchronously, before the edit gets the
    // key; returning false lets the edit still receive it.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_button->click();
        }
        return false;
    }

private:
    QPushButton *m_button;
};

} // namespace

// The colour comes from the context's stored value; an invalid one leaves the palette as it was
// rather than resetting it.
void applyWordFontColor(QWidget *window, const WordContext &context)
{
    const QColor color = colorFromValue(context.wordFontColor());
    if (!window || !color.isValid())
        return;
    // Captions and labels take it; the words keep the colours of their level.
    QPalette palette = window->palette();
    palette.setColor(QPalette::WindowText, color);
    window->setPalette(palette);
}

// The widgets are created with the window as parent but are not placed; the window lays them out
// through inputGrid() and listButtons(). A progress dialog is made, owned by the window, only when
// none is passed. describe() and wire() come last because they need every widget.
GoPanel::GoPanel(WordContext &context, SynonymProvider &provider, QWidget *window, ProgressDialog *progress)
    : QObject(window), m_context(context), m_provider(provider), m_window(window), m_progress(progress)
{
    setObjectName(QStringLiteral("goPanel"));
    m_go = new GoSession(provider, this);
    m_go->setObjectName(QStringLiteral("goSession"));
    if (!m_progress)
        m_progress = new ProgressDialog(window);

    m_phraseLabel = named(new QLabel(QStringLiteral("Please type text here :"), window), "phraseLabel");
    m_phraseEdit = named(new QLineEdit(window), "phraseEdit");
    m_phraseEdit->setPlaceholderText(QStringLiteral("<Type text here>"));
    m_phraseEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    // Narrow enough for the whole row to fit a 1024-pixel screen, frame
    // included; the box takes every pixel the row has to spare.
    m_phraseEdit->setMinimumWidth(160);

    m_levelLabel = named(new QLabel(QStringLiteral("Choose level :"), window), "levelLabel");
    m_levelBox = named(new QComboBox(window), "levelBox");
    // The three levels are all there is: a typed-in name would add an item
    // that GO cannot run.
    m_levelBox->setEditable(false);
    // The item positions are what levelOf hands to goLevelAt, so this order is the order of the
    // levels.
    m_levelBox->addItems({QStringLiteral("Quick Match"), QStringLiteral("Ideaburst"), QStringLiteral("Alpha 3")});
    m_levelBox->setCurrentIndex(0);
    m_levelBox->setMinimumWidth(120);

    m_goButton = makeButton(QStringLiteral("GO"), "goButton", window);
    QFont goFont = m_goButton->font();
    goFont.setPixelSize(16);
    goFont.setBold(true);
    m_goButton->setFont(goFont);
    m_goButton->setMinimumSize(70, 48);
    m_saveButton = makeButton(QStringLiteral("Save"), "saveButton", window);
    m_copyButton = makeButton(QStringLiteral("Copy"), "copyButton", window);
    m_clearClipboardButton = makeButton(QStringLiteral("Clear clipboard"), "clearClipboardButton", window);
    m_fontButton = makeButton(QStringLiteral("Font"), "fontButton", window);
    m_growFontButton = makeButton(QStringLiteral("+"), "growFontButton", window);
    m_shrinkFontButton = makeButton(QStringLiteral("-"), "shrinkFontButton", window);
    m_growFontButton->setMinimumWidth(32);
    m_shrinkFontButton->setMinimumWidth(32);
    // Short captions: the style's 80-pixel button minimum is not needed.
    m_saveButton->setMinimumWidth(64);
    m_copyButton->setMinimumWidth(64);

    m_columnsArea = named(new QScrollArea(window), "columnsArea");
    m_columnsArea->setWidgetResizable(true);
    // The scroll area owns the contents widget once it is set, and resizes it with itself; result
    // columns are created inside this area.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("columnsContents"));
    m_columnsArea->setWidget(contents);
    // Stays hidden until endRun sets a note that is not empty.
    m_noColumnsLabel = named(new QLabel(QString(), window), "noColumnsLabel");
    m_noColumnsLabel->setContentsMargins(8, 2, 8, 2);
    m_noColumnsLabel->setTextFormat(Qt::PlainText);
    m_noColumnsLabel->hide();

    describe();
    wire();
}

GoPanel::~GoPanel()
{
    // Layouts the window never placed have no owner but the panel.
    if (m_inputGrid && !m_inputGrid->parent())
        delete m_inputGrid;
    if (m_listButtons && !m_listButtons->parent())
        delete m_listButtons;
}

// Made on the first call and the same grid returned after: captions on row 0, the phrase box and
// the level combo below them; stretch on column 0 gives the phrase box the spare width.
QGridLayout *GoPanel::inputGrid()
{
    if (!m_inputGrid) {
        m_inputGrid = new QGridLayout;
        m_inputGrid->setContentsMargins(0, 0, 0, 0);
        m_inputGrid->setHorizontalSpacing(8);
        m_inputGrid->setVerticalSpacing(2);
        m_inputGrid->addWidget(m_phraseLabel, 0, 0);
        m_inputGrid->addWidget(m_phraseEdit, 1, 0);
        m_inputGrid->addWidget(m_levelLabel, 0, 1);
        m_inputGrid->addWidget(m_levelBox, 1, 1);
        m_inputGrid->setColumnStretch(0, 1);
    }
    return m_inputGrid;
}

// Made once: Save and Copy on row 0 beside Clear clipboard (spanning columns 2 and 3); Font on row
// 1 spanning columns 0 and 1, with + and - under Clear clipboard.
QGridLayout *GoPanel::listButtons()
{
    if (!m_listButtons) {
        m_listButtons = new QGridLayout;
        m_listButtons->setContentsMargins(0, 0, 0, 0);
        m_listButtons->setHorizontalSpacing(4);
        m_listButtons->setVerticalSpacing(2);
        m_listButtons->addWidget(m_saveButton, 0, 0);
        m_listButtons->addWidget(m_copyButton, 0, 1);
        m_listButtons->addWidget(m_clearClipboardButton, 0, 2, 1, 2);
        m_listButtons->addWidget(m_fontButton, 1, 0, 1, 2);
        m_listButtons->addWidget(m_growFontButton, 1, 2);
        m_listButtons->addWidget(m_shrinkFontButton, 1, 3);
    }
    return m_listButtons;
}

// Names a screen reader speaks for the controls whose caption does not say
// what they are.
void GoPanel::describe()
{
    // Each caption is tied to its control, so the caption describes that control.
    m_phraseLabel->setBuddy(m_phraseEdit);
    m_levelLabel->setBuddy(m_levelBox);
    const std::pair<QWidget *, const char *> names[] = {
        {m_phraseEdit, "Text to look up"},
        {m_levelBox, "Level"},
        {m_goButton, "GO"},
        {m_saveButton, "Save checked words"},
        {m_copyButton, "Copy checked words"},
        {m_clearClipboardButton, "Clear clipboard"},
        {m_fontButton, "Word list font"},
        {m_growFontButton, "Larger word list font"},
        {m_shrinkFontButton, "Smaller word list font"},
        {m_columnsArea, "Word lists"},
    };
    for (const auto &[widget, name] : names)
        widget->setAccessibleName(QString::fromUtf8(name));
    m_goButton->setAccessibleDescription(QStringLiteral("Builds the word lists of the text"));
}

void GoPanel::setTranslator(GoSession::Translator translator) { m_go->setTranslator(std::move(translator)); }

bool GoPanel::isRunning() const { return m_go->isRunning(); }

void GoPanel::wire()
{
    // The filter is owned by the phrase box; no pointer to it is kept.
    new EnterClicks(m_phraseEdit, m_goButton);
    // runGo ignores a click while a run is going, so Enter held down cannot start a second run.
    connect(m_goButton, &QPushButton::clicked, this, [this] { runGo(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveWords(); });
    connect(m_copyButton, &QPushButton::clicked, this, [this] { copyWords(); });
    connect(m_clearClipboardButton, &QPushButton::clicked, this, [this] { clearClipboard(); });
    connect(m_fontButton, &QPushButton::clicked, this, [this] { chooseWordFont(); });
    connect(m_shrinkFontButton, &QPushButton::clicked, this, [this] { shrinkWordFont(); });
    connect(m_growFontButton, &QPushButton::clicked, this, [this] { growWordFont(); });
    // The dialog serves both GO and synonym trees, so its cancel sets the tree flag as well as
    // cancelling the session.
    connect(m_progress, &ProgressDialog::canceled, this, [this] { cancelRun(); });

    // The level and the language may change while GO runs: the worker reads
    // them again for every word and every piece.
    auto followLevel = [this] { m_go->setLevel(levelOf(m_levelBox)); };
    connect(m_levelBox, &QComboBox::currentIndexChanged, this, followLevel);
    connect(m_levelBox, &QComboBox::editTextChanged, this, followLevel);
    // Tied to the session as context: the connection ends when the session is destroyed.
    connect(&m_context, &WordContext::thesaurusLanguageChanged, m_go,
            [this](const Language &language) { m_go->setThesaurusLanguage(language); });

    connect(m_go, &GoSession::cleared, this, [this] {
        // Every column goes, and the area stays hidden until endRun shows it again.
        ResultColumn::removeAll(m_columnsArea);
        m_columnsArea->hide();
    });
    connect(m_go, &GoSession::started, this, [this](int pieces) {
        m_progress->setText(QStringLiteral("Generating word lists"));
        // The cancel button is hidden at the start; the maximum is the piece count, which
        // progressPosition then counts against.
        m_progress->setShowCancel(false);
        m_progress->setMaximum(pieces);
        m_progress->show();
    });
    connect(m_go, &GoSession::progressText, m_progress, &ProgressDialog::setText);
    connect(m_go, &GoSession::progressPosition, m_progress, &ProgressDialog::setPosition);
    connect(m_go, &GoSession::columnStarted, this, &GoPanel::startColumn);
    connect(m_go, &GoSession::captionChanged, this, [this](const QString &caption) {
        if (!m_column)
            return;
        // The router's caption is the translation of the word typed: the
        // column says what became what.
        const QString source = m_column->caption().trimmed();
        m_column->setCaption(caption);
        if (!m_runRouterTo.isEmpty()) {
            const TranslationAbout about =
                m_translationAbout ? m_translationAbout(m_runRouterFrom, m_runRouterTo) : TranslationAbout{};
            m_column->setTranslatedFrom(source, m_runRouterTo, about.engine, about.note);
        }
    });
    // Deleting null does nothing, so a drop with no column under way is harmless.
    connect(m_go, &GoSession::columnDropped, this, [this] { delete m_column.data(); });
    connect(m_go, &GoSession::columnCompleted, this, &GoPanel::completeColumn);
    connect(m_go, &GoSession::finished, this, &GoPanel::endRun);
}

// ---------------------------------------------------------------- GO

void GoPanel::runGo()
{
    // One run at a time; a click during a run does nothing.
    if (m_go->isRunning())
        return;
    const RouterChoice router = m_context.router();
    // With the router ticked, a missing translator or language pair is one
    // message before anything else happens (not an empty column, not a
    // "thesaurus" that matches an empty code).
    if (router.enabled && !m_phraseEdit->text().trimmed().isEmpty() && m_routerProblem) {
        // The cursor shows busy while the router check runs; an empty answer means no problem and
        // the run goes ahead.
        BusyCursor busy;
        const QString problem = m_routerProblem();
        if (!problem.isEmpty()) {
            msg::show(window(), problem);
            return;
        }
    }

    GoSession::Request request;
    request.phrase = m_phraseEdit->text();
    request.level = levelOf(m_levelBox);
    request.thesaurusLanguage = m_context.thesaurusLanguage();
    request.router = router.enabled;
    request.routerFrom = router.from;
    request.routerTo = router.to;
    // Kept for this run's caption handler, since the context's router setting can change while GO
    // runs; both are empty without the router.
    m_runRouterTo = router.enabled ? router.to : QString();
    m_runRouterFrom = router.enabled ? router.from : QString();
    // Set before start(), so endRun, which undoes both, always comes after them.
    m_busyCursor = std::make_unique<BusyCursor>();
    m_context.setBusy(true);
    m_go->start(request);
}

void GoPanel::endRun(const GoReport &report)
{
    // The lookups outside GO (spelling, definitions, tooltips) use the
    // thesaurus language of the last GO, as they always have.  It is set
    // here, on the interface thread; the worker never touches it.
    m_provider.setLanguage(m_context.thesaurusLanguage());
    m_progress->hide();
    m_columnsArea->show();
    // A refusal before the pieces were counted keeps the previous note with
    // the previous columns.
    if (report.wordsInPhrase >= 0) {
        const QString note = GoSession::noColumnNote(report);
        m_noColumnsLabel->setText(note);
        m_noColumnsLabel->setVisible(!note.isEmpty());
    }
    // An error gets the error box, any other severity a plain message.
    if (report.failure) {
        if (report.failure->severity == GoFailure::Severity::Error)
            reportError(report.failure->message);
        else
            msg::show(window(), report.failure->message);
    }
    m_busyCursor.reset();
    m_context.setBusy(false);
    // Emitted last, once the cursor, busy state and dialog are back to normal.
    emit finished(report);
}

void GoPanel::cancelRun()
{
    // The shared dialog cannot tell GO from a tree, so its cancel is taken as meant for both.
    m_treeCancelled = true;
    m_go->cancel();
}

void GoPanel::startColumn(int number, const QString &caption)
{
    // The new column replaces m_column; the columns made before stay in the area.
    m_column = ResultColumn::create(m_columnsArea, number, caption, m_context.wordFont());
    applyWordFontColor(m_column, m_context);
    ResultColumn *column = m_column;
    // Tied to the column itself, so the handler goes with it and never sees a deleted column.
    connect(column, &ResultColumn::captionDoubleClicked, this, [this, column] { toggleWideColumn(column); });
}

void GoPanel::completeColumn(const GoColumn &words)
{
    // No column to complete when none was started.
    if (!m_column)
        return;
    ResultColumn *column = m_column;
    column->complete();
    // Opening the menu records the word under it; each action reads the pointed word when it is
    // triggered, not when it is connected.
    connect(column, &ResultColumn::menuOpening, this, [this](const QString &word) { m_context.setPointedWord(word); });
    connect(column->dictionaryAction(), &QAction::triggered, this,
            [this] { emit dictionaryPageRequested(m_context.pointedWord()); });
    connect(column->alpha3Action(), &QAction::triggered, this, [this] { openTreeOfPointedWord(); });
    connect(column->rhymeAction(), &QAction::triggered, this, [this] { emit rhymesRequested(m_context.pointedWord()); });
    connect(column, &ResultColumn::wordDoubleClicked, this, [this](const QString &word) { showSynonymTree(word); });
    // Looked up when a tooltip or a screen reader asks, not while GO fills
    // the column: a few hundred words would each cost a dictionary read.
    // The language is read here, on the interface thread; the look-up gets
    // copies.
    if (m_senseOf)
        column->words()->setSenseDescriber([this, describe = m_senseOf](const QString &word) {
            const QString language = m_provider.language().locale();
            return WordListModel::SenseLookup([describe, word, language] { return describe(word, language); });
        });
    // Made with the text for no word; each opening of the menu sets the text for the word pointed
    // at.
    QAction *define = column->menu()->addAction(wordlist::defineItemText(QString()));
    define->setObjectName(QStringLiteral("defineAction"));
    connect(column, &ResultColumn::menuOpening, define,
            [define](const QString &word) { define->setText(wordlist::defineItemText(word)); });
    connect(define, &QAction::triggered, this, [this] { emit defineRequested(m_context.pointedWord()); });
    // Filled after the handlers are connected.
    column->fill(words.words);
    // The shown form is kept only when the session gave one.
    if (!words.shownForm.isEmpty())
        column->setShownForm(words.shownForm);
}

// ---------------------------------------------------------------- Save / Copy

QStringList GoPanel::checkedRows() const
{
    // One list of checked words per column, in the area's column order; without a delimiter
    // callback ". " joins them.
    QList<QStringList> ticked;
    for (ResultColumn *column : ResultColumn::columnsOf(m_columnsArea))
        if (WordListModel *words = column->words())
            ticked << words->checkedWords();
    return buildRows(ticked, m_delimiter ? m_delimiter() : QStringLiteral(". "));
}

void GoPanel::saveWords()
{
    QString fileName;
    // The hook, when set, stands in for the dialog; an empty name from either means nothing is
    // saved.
    if (columnhooks::saveDialog) {
        fileName = columnhooks::saveDialog();
    } else {
        QFileDialog saveDialog(window(), QStringLiteral("Save selected words"));
        saveDialog.setAcceptMode(QFileDialog::AcceptSave);
        saveDialog.setNameFilter(QStringLiteral("Text Files (*.txt)"));
        saveDialog.setDefaultSuffix(QStringLiteral("txt"));
        if (saveDialog.exec() == QDialog::Accepted && !saveDialog.selectedFiles().isEmpty())
            fileName = saveDialog.selectedFiles().constFirst();
    }
    if (fileName.isEmpty())
        return;

    BusyCursor busy;
    const QStringList rows = checkedRows();
    // The write goes through atomicfile::write; a failure names the file with the platform's
    // separators and gives the write's own message.
    if (const Result<void> saved = atomicfile::write(fileName, rowsFileBytes(rows)); !saved)
        reportError(QStringLiteral("Cannot write file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), saved.message()));
}

void GoPanel::copyWords()
{
    BusyCursor busy;
    // The busy cursor lasts until the rows are built and set on the clipboard.
    QGuiApplication::clipboard()->setText(rowsClipboardText(checkedRows()));
}

// Setting empty text replaces the clipboard's content.
void GoPanel::clearClipboard() { QGuiApplication::clipboard()->setText(QString()); }

void GoPanel::reportError(const QString &text)
{
    msg::show(window(), text, QStringLiteral("Error"), msg::Icon::Error);
}

// ---------------------------------------------------------------- fonts

void GoPanel::chooseWordFont()
{
    // The dialog opens with its own font; once confirmed, the word font is
    // that font, so later size steps show the next time it opens.
    QFont font = m_wordFontChosen ? m_context.wordFont() : QApplication::font();
    // With the hook, the font is edited in place and its return value says whether it was
    // confirmed.
    bool confirmed = false;
    if (columnhooks::fontDialog) {
        confirmed = columnhooks::fontDialog(font);
    } else {
        font = QFontDialog::getFont(&confirmed, font, window());
    }
    // A cancelled font dialog changes nothing and skips the colour dialog.
    if (!confirmed)
        return;
    // The font dialog has no colour: a colour dialog follows it.  Cancelling
    // that one keeps the colour and still takes the font.
    int colorValue = m_context.wordFontColor();
    QColor color = colorFromValue(colorValue);
    bool colorConfirmed = false;
    if (columnhooks::colorDialog) {
        colorConfirmed = columnhooks::colorDialog(color);
    } else {
        // A stored colour that is invalid starts the dialog at the window's text colour.
        const QColor chosen = QColorDialog::getColor(
            color.isValid() ? color : window()->palette().color(QPalette::WindowText), window(),
            QStringLiteral("Font colour"));
        // QColorDialog returns an invalid colour when cancelled.
        colorConfirmed = chosen.isValid();
        if (colorConfirmed)
            color = chosen;
    }
    // The stored value changes only on a confirmed, valid colour; otherwise the old value is saved
    // with the new font.
    if (colorConfirmed && color.isValid())
        colorValue = valueFromColor(color);
    // The font and colour are stored in the context first, then applied to every existing column.
    m_context.setWordFont(font, colorValue);
    for (ResultColumn *column : ResultColumn::columnsOf(m_columnsArea)) {
        column->setWordFont(font);
        applyWordFontColor(column, m_context);
    }
    // The size steps start again from the chosen font.
    m_wordFontSteps.reset();
    m_wordFontChosen = true;
}

void GoPanel::stepWordFont(int delta)
{
    // Each column steps its own font; the context's font is stepped separately and keeps the
    // stored colour.
    for (ResultColumn *column : ResultColumn::columnsOf(m_columnsArea))
        column->stepFontSize(delta);
    QFont font = m_context.wordFont();
    m_wordFontSteps.step(font, delta);
    m_context.setWordFont(font, m_context.wordFontColor());
}

// ---------------------------------------------------------------- synonym trees

void GoPanel::openSynonymTreeOf(const QString &word)
{
    // An empty word opens nothing.
    if (!word.isEmpty())
        showSynonymTree(word);
}

void GoPanel::showSynonymTree(const QString &word)
{
    // The tree gets the provider, the word font and colour, and the router and language settings.
    // It reaches the shared dialog and the cancel flag only through these callbacks, which capture
    // the dialog pointer and this panel.
    SynonymTreeContext context;
    context.provider = &m_provider;
    context.font = m_context.wordFont();
    context.textColor = colorFromValue(m_context.wordFontColor());
    context.router = m_context.router().enabled;
    context.thesaurusLanguage = m_context.thesaurusLanguage();
    context.clearCancel = [this] { m_treeCancelled = false; };
    context.cancelled = [this] { return m_treeCancelled; };
    ProgressDialog *progress = m_progress;
    context.progressShow = [progress] { progress->show(); };
    context.progressMaximum = [progress](int maximum) { progress->setMaximum(maximum); };
    context.progressText = [progress](const QString &text) { progress->setText(text); };
    context.progressPosition = [progress](int position) { progress->setPosition(position); };
    context.progressHide = [progress] { progress->hide(); };
    QPointer<SynonymTreeWindow> tree;
    // An exception from opening the tree hides the progress dialog and is shown as an error;
    // nothing else is opened.
    try {
        tree = SynonymTreeWindow::open(word, context);
    } catch (const std::exception &e) {
        m_progress->hide();
        reportError(QString::fromUtf8(e.what()));
        return;
    }
    // open() may return no window; one that is returned is brought to the front.
    if (tree) {
        tree->raise();
        tree->activateWindow();
    }
}

void GoPanel::openTreeOfPointedWord() { showSynonymTree(m_context.pointedWord()); }

// ---------------------------------------------------------------- column handlers

void GoPanel::toggleWideColumn(ResultColumn *column)
{
    const bool wide = !column->isWide();
    // The horizontal scroll bar is off while the column is wide.
    m_columnsArea->setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Without a width callback, half the window width rounded to nearest, ties to even: a
    // 1025-pixel window gives 512.5, so 512. The width is passed when narrowing too.
    const int width = m_wideColumnWidth ? m_wideColumnWidth() : int(std::nearbyint(window()->width() / 2.0));
    column->setWide(wide, width);
}

void GoPanel::rememberWordUnderMenu(WordListView *list)
{
    // -1 when there is no list or no item under the pointer; the pointed word then stays as it
    // was.
    const int row = list ? list->itemAt(list->pointerPos()) : -1;
    if (row >= 0)
        m_context.setPointedWord(list->words()->text(row));
}
