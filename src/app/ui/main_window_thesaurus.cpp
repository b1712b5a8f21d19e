// Main window: GO, the result columns and their buttons.
#include "app/ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include "base/app_error.h"
#include "base/atomic_file.h"
#include "base/ui/busy_cursor.h"
#include "base/main_settings.h"
#include "base/ui/messages.h"
#include "online/translator.h"
#include "app/ui/progress_dialog.h"
#include "thesaurus/ui/language_box.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/synonym_tree_window.h"
#include "thesaurus/ui/word_list_view.h"
#include "thesaurus/word_list_generator.h"
#include "thesaurus/word_rows.h"

namespace {

// The level combo: its position, or -1 when a typed text names none of the
// three levels (an editable combo may also have taken the typed text in as
// an item of its own).
int levelPosition(const QComboBox *combo)
{
    const int position = combo->isEditable()
                             ? combo->findText(combo->currentText(), Qt::MatchFixedString)
                             : combo->currentIndex();
    return position >= 0 && position <= 2 ? position : -1;
}

// Font sizes change one point per press without bounds.  A font cannot be
// smaller than one point, so the requested size is counted on the holder
// and only what can be applied reaches the font.
const char *const RequestedSizeProperty = "requestedFontSize";

void stepFontSize(QObject *holder, QFont &font, int delta)
{
    const bool points = font.pointSize() > 0;
    const int applied = points ? font.pointSize() : font.pixelSize();
    const QVariant stored = holder->property(RequestedSizeProperty);
    int requested = applied;
    if (stored.isValid() && qMax(1, stored.toInt()) == applied)
        requested = stored.toInt();
    requested += delta;
    holder->setProperty(RequestedSizeProperty, requested);
    if (points)
        font.setPointSize(qMax(1, requested));
    else
        font.setPixelSize(qMax(1, requested));
}

// The word list that a column's (or a rhyme window's) toolbar button acts
// on: the button's toolbar stands in the list's panel.
WordListView *listOfButton(const QObject *button)
{
    if (ResultColumn *column = ResultColumn::ofControl(button))
        return column->list();
    const QObject *toolBar = button ? button->parent() : nullptr;
    const QObject *panel = toolBar ? toolBar->parent() : nullptr;
    return panel ? panel->findChild<WordListView *>() : nullptr;
}

void openSynonymTree(MainWindow &form, const QString &word)
{
    SynonymTreeContext context;
    context.provider = form.synonymProvider;
    context.font = form.wordFont;
    context.textColor = colorFromValue(form.wordFontColor);
    context.router = form.routerCheck->isChecked();
    context.thesaurusLanguage = chosenLanguage(form.thesaurusLanguageBox);
    context.clearCancel = [&form] { form.cancelRequested = false; };
    context.cancelled = [&form] { return form.cancelRequested; };
    ProgressDialog *progress = form.progressDialog;
    context.progressShow = [progress] { progress->show(); };
    context.progressMaximum = [progress](int maximum) { progress->setMaximum(maximum); };
    context.progressText = [progress](const QString &text) { progress->setText(text); };
    context.progressPosition = [progress](int position) { progress->setPosition(position); };
    context.progressHide = [progress] { progress->hide(); };
    QPointer<SynonymTreeWindow> window = SynonymTreeWindow::open(word, context);
    if (window) {
        window->raise();
        window->activateWindow();
    }
}

} // namespace

// ---------------------------------------------------------------- GO

void MainWindow::runGo()
{
    // GO is not re-entered: a second GO while one runs (it processes
    // messages between words) is ignored.
    if (goRunning)
        return;
    goRunning = true;
    struct Running
    {
        bool &flag;
        ~Running() { flag = false; }
    } running{goRunning};
    BusyCursor busy;

    // With the router ticked, a missing translator or language pair is one
    // message before anything else happens (not an empty column, not a
    // "thesaurus" that matches an empty code).
    if (routerCheck->isChecked() && !phraseEdit->text().isEmpty()) {
        const QString problem = routerProblem();
        if (!problem.isEmpty()) {
            msg::show(this, problem);
            return;
        }
    }

    GoRequest request;
    request.phrase = phraseEdit->text();
    request.thesaurusLanguage = chosenLanguage(thesaurusLanguageBox);
    request.router = routerCheck->isChecked();
    request.routerFrom = translateFromBox->currentText();
    request.routerTo = translateToBox->currentText();

    QPointer<ResultColumn> current;
    // The bar counts pieces (its maximum is the number of pieces): it shows
    // the pieces already done, so that it fills as GO moves through the
    // phrase.  The index of the word at hand within its piece tells nothing
    // about how far GO has come and would fill the bar at once.
    int piecesStarted = 0;
    GoHooks hooks;
    hooks.clearColumns = [this] {
        ResultColumn::removeAll(columnsArea);
        columnsArea->hide();
    };
    hooks.resetCancel = [this] { cancelRequested = false; };
    hooks.cancelled = [this] { return cancelRequested; };
    hooks.level = [this] { return levelPosition(levelBox); };
    hooks.progressStart = [this](int maximum) {
        progressDialog->setText(QStringLiteral("Generating word lists"));
        progressDialog->setShowCancel(false);
        progressDialog->setMaximum(maximum);
        progressDialog->show();
    };
    hooks.progressText = [this](const QString &text) { progressDialog->setText(text); };
    hooks.progressPosition = [this, &piecesStarted](int) {
        progressDialog->setPosition(qMax(0, piecesStarted - 1));
    };
    hooks.processEvents = [] { QCoreApplication::processEvents(); };
    hooks.translate = [this](const QString &text, const QString &from, const QString &to) {
        return requestTranslation(text, from, to);
    };
    hooks.columnStarted = [this, &current, &piecesStarted](int columnNumber, const QString &caption) {
        progressDialog->setPosition(piecesStarted++);
        current = ResultColumn::create(columnsArea, columnNumber, caption, wordFont);
        applyWordFontColor(current);
        ColumnCaption *label = current->label();
        connect(label, &ColumnCaption::doubleClicked, this, [this, label] { toggleWideColumn(label); });
    };
    hooks.captionChanged = [&current](const QString &caption) {
        if (current)
            current->setCaption(caption);
    };
    hooks.columnDropped = [&current] { delete current.data(); };
    hooks.columnCompleted = [this, &current](const QList<ColumnWord> &words) {
        if (!current)
            return;
        ResultColumn *column = current;
        column->complete();
        WordListView *list = column->list();
        QToolButton *checkAll = column->checkAllButton();
        QToolButton *copy = column->copyButton();
        connect(checkAll, &QToolButton::clicked, this, [this, checkAll] { checkOrUncheckAll(checkAll); });
        connect(copy, &QToolButton::clicked, this, [this, copy] { copyCheckedWords(copy); });
        column->menuAboutToOpen = [this](ResultColumn *c) {
            // No item under the pointer: the menu does not open.
            if (c->list()->itemAt(c->list()->pointerPos()) < 0)
                return false;
            rememberWordUnderMenu(c->list());
            return true;
        };
        QAction *dictionary = column->dictionaryAction();
        QAction *alpha3 = column->alpha3Action();
        QAction *rhyme = column->rhymeAction();
        connect(dictionary, &QAction::triggered, this, [this] { openDictionaryPage(); });
        connect(alpha3, &QAction::triggered, this, [this, alpha3] { openTreeOfSelectedWord(alpha3); });
        connect(rhyme, &QAction::triggered, this, [this] { showRhymes(); });
        column->fill(words);
        connect(list, &WordListView::listDoubleClicked, this, [this, list] { openTreeFromList(list); });
    };
    hooks.finished = [this] {
        progressDialog->hide();
        columnsArea->show();
    };

    WordListGenerator generator(*synonymProvider);
    GoOutcome outcome;
    try {
        outcome = generator.run(request, hooks);
    } catch (const TranslationError &e) {
        // A translation that failed or timed out: the columns made so far
        // stay, and the user reads why the rest is missing.
        progressDialog->hide();
        columnsArea->show();
        msg::show(this, e.message());
        return;
    }
    if (outcome.wordsInPhrase >= 0)
        wordsInPhrase = outcome.wordsInPhrase;
    if (!outcome.message.isEmpty())
        msg::show(this, outcome.message);
}

void MainWindow::phraseKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    Q_UNUSED(Shift);
    // Enter clicks GO; the key itself is left alone.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        goButton->click();
}

// ---------------------------------------------------------------- Save / Copy

void MainWindow::saveOrCopyWords(QObject *Sender)
{
    const bool save = Sender == saveButton;
    QString fileName;
    if (save) {
        if (columnhooks::saveDialog) {
            fileName = columnhooks::saveDialog();
        } else {
            QFileDialog saveDialog(this, QStringLiteral("Save selected words"));
            saveDialog.setAcceptMode(QFileDialog::AcceptSave);
            saveDialog.setNameFilter(QStringLiteral("Text Files (*.txt)"));
            saveDialog.setDefaultSuffix(QStringLiteral("txt"));
            if (saveDialog.exec() == QDialog::Accepted && !saveDialog.selectedFiles().isEmpty())
                fileName = saveDialog.selectedFiles().constFirst();
        }
        if (fileName.isEmpty())
            return;
    }

    BusyCursor busy;
    QList<QStringList> ticked;
    for (ResultColumn *column : ResultColumn::columnsOf(columnsArea))
        if (WordListModel *words = column->words())
            ticked << words->checkedWords();
    const QStringList rows = buildRows(ticked, delimiterEdit->text());

    if (!save) {
        QGuiApplication::clipboard()->setText(rowsClipboardText(rows));
        return;
    }
    if (const QString why = atomicfile::write(fileName, rowsFileBytes(rows)); !why.isEmpty())
        throw AppError(QStringLiteral("Cannot write file \"%1\". %2")
                           .arg(QDir::toNativeSeparators(fileName), why));
}

void MainWindow::clearClipboard()
{
    QGuiApplication::clipboard()->setText(QString());
}

// ---------------------------------------------------------------- fonts

void MainWindow::chooseWordFont()
{
    // The dialog opens with its own font; once confirmed, wordFont is that font,
    // so later size steps show the next time it opens.
    const QVariant shared = property("dlgFont1HoldsAFont");
    QFont font = shared.toBool() ? wordFont : QApplication::font();
    bool confirmed = false;
    if (columnhooks::fontDialog) {
        confirmed = columnhooks::fontDialog(font);
    } else {
        font = QFontDialog::getFont(&confirmed, font, this);
    }
    if (!confirmed)
        return;
    // The font dialog has no colour: a colour dialog follows it.  Cancelling
    // that one keeps the colour and still takes the font.
    QColor color = colorFromValue(wordFontColor);
    bool colorConfirmed = false;
    if (columnhooks::colorDialog) {
        colorConfirmed = columnhooks::colorDialog(color);
    } else {
        const QColor chosen = QColorDialog::getColor(color.isValid() ? color : palette().color(QPalette::WindowText),
                                                     this, QStringLiteral("Font colour"));
        colorConfirmed = chosen.isValid();
        if (colorConfirmed)
            color = chosen;
    }
    if (colorConfirmed && color.isValid())
        wordFontColor = valueFromColor(color);
    for (ResultColumn *column : ResultColumn::columnsOf(columnsArea)) {
        column->setFont(font);
        column->setProperty(RequestedSizeProperty, QVariant());
        applyWordFontColor(column);
    }
    wordFont = font;
    setProperty(RequestedSizeProperty, QVariant());
    setProperty("dlgFont1HoldsAFont", true);
}

void MainWindow::applyWordFontColor(QWidget *window) const
{
    const QColor color = colorFromValue(wordFontColor);
    if (!window || !color.isValid())
        return;
    // Captions and labels take it; the words keep the colours of their level.
    QPalette palette = window->palette();
    palette.setColor(QPalette::WindowText, color);
    window->setPalette(palette);
}

void MainWindow::shrinkWordFont()
{
    for (ResultColumn *column : ResultColumn::columnsOf(columnsArea)) {
        QFont font = column->font();
        stepFontSize(column, font, -1);
        column->setFont(font);
    }
    stepFontSize(this, wordFont, -1);
}

void MainWindow::growWordFont()
{
    for (ResultColumn *column : ResultColumn::columnsOf(columnsArea)) {
        QFont font = column->font();
        stepFontSize(column, font, +1);
        column->setFont(font);
    }
    stepFontSize(this, wordFont, +1);
}

// ---------------------------------------------------------------- column handlers

void MainWindow::openTreeOfSelectedWord(QObject *Sender)
{
    Q_UNUSED(Sender);
    openSynonymTree(*this, selectedWord);
}

void MainWindow::openSynonymTreeOf(const QString &word)
{
    if (!word.isEmpty())
        openSynonymTree(*this, word);
}

void MainWindow::openTreeFromList(QObject *Sender)
{
    auto *list = qobject_cast<WordListView *>(Sender);
    if (!list)
        return;
    const int row = list->itemAt(list->pointerPos());
    if (row < 0)
        return;
    const QString word = list->words()->text(row);
    if (word.isEmpty())
        return;
    openSynonymTree(*this, word);
}

void MainWindow::toggleWideColumn(QObject *Sender)
{
    ResultColumn *column = ResultColumn::ofControl(Sender);
    if (!column)
        return;
    if (controlTag(column) == 0) {
        column->moveToFront();
        column->setColumnWidth(halfOf(clientWidth()));
        setControlTag(column, 1);
        columnsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (column->list())
            column->list()->setColumns(3);
    } else {
        columnsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        column->setColumnWidth(ResultColumn::NormalWidth);
        setControlTag(column, 0);
        if (column->list())
            column->list()->setColumns(1);
    }
}

void MainWindow::checkOrUncheckAll(QObject *Sender)
{
    auto *button = qobject_cast<QToolButton *>(Sender);
    WordListView *list = listOfButton(button);
    if (button && list)
        wordlist::checkUnCheckAll(button, list->words());
}

void MainWindow::copyCheckedWords(QObject *Sender)
{
    WordListView *list = listOfButton(Sender);
    wordlist::pasteWords(this, list ? list->words() : nullptr);
}

void MainWindow::rememberWordUnderMenu(QObject *Sender)
{
    auto *list = qobject_cast<WordListView *>(Sender);
    if (!list)
        return;
    const int row = list->itemAt(list->pointerPos());
    if (row >= 0)
        selectedWord = list->words()->text(row);
}

QToolButton *MainWindow::addToolbarButton(QToolBar *ToolBar, int ImageIndex)
{
    return ::addToolbarButton(ToolBar, ImageIndex);
}
