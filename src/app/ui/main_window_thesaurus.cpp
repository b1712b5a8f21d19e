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
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include "base/atomic_file.h"
#include "base/ui/busy_cursor.h"
#include "app/main_settings.h"
#include "base/ui/messages.h"
#include "word_services/translator.h"
#include "app/ui/progress_dialog.h"
#include "thesaurus/ui/language_box.h"
#include "thesaurus/ui/result_column.h"
#include "thesaurus/ui/synonym_tree_window.h"
#include "thesaurus/ui/word_list_view.h"
#include "app/go_session.h"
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

} // namespace

// ---------------------------------------------------------------- GO

void MainWindow::wireGoSession()
{
    m_go->setTranslator([this](const QString &text, const QString &from, const QString &to) {
        return requestTranslation(text, from, to);
    });
    // The level may change while GO runs: it is read again for every word.
    auto followLevel = [this] { m_go->setLevel(levelPosition(levelBox)); };
    connect(levelBox, &QComboBox::currentIndexChanged, this, followLevel);
    connect(levelBox, &QComboBox::editTextChanged, this, followLevel);

    connect(m_go, &GoSession::cleared, this, [this] {
        ResultColumn::removeAll(columnsArea);
        columnsArea->hide();
    });
    connect(m_go, &GoSession::started, this, [this](int pieces) {
        progressDialog->setText(QStringLiteral("Generating word lists"));
        progressDialog->setShowCancel(false);
        progressDialog->setMaximum(pieces);
        progressDialog->show();
    });
    connect(m_go, &GoSession::progressText, progressDialog, &ProgressDialog::setText);
    connect(m_go, &GoSession::progressPosition, progressDialog, &ProgressDialog::setPosition);
    connect(m_go, &GoSession::columnStarted, this, &MainWindow::startColumn);
    connect(m_go, &GoSession::captionChanged, this, [this](const QString &caption) {
        if (m_column)
            m_column->setCaption(caption);
    });
    connect(m_go, &GoSession::columnDropped, this, [this] { delete m_column.data(); });
    connect(m_go, &GoSession::columnCompleted, this, &MainWindow::completeColumn);
    connect(m_go, &GoSession::finished, this, [this] {
        progressDialog->hide();
        columnsArea->show();
    });
}

void MainWindow::runGo()
{
    if (m_go->isRunning())
        return;
    goRunning = true;
    const auto running = qScopeGuard([this] { goRunning = false; });
    BusyCursor busy;

    // With the router ticked, a missing translator or language pair is one
    // message before anything else happens (not an empty column, not a
    // "thesaurus" that matches an empty code).
    if (routerCheck->isChecked() && !phraseEdit->text().trimmed().isEmpty()) {
        const QString problem = routerProblem();
        if (!problem.isEmpty()) {
            msg::show(this, problem);
            return;
        }
    }

    GoSession::Request request;
    request.phrase = phraseEdit->text();
    request.level = levelPosition(levelBox);
    request.thesaurusLanguage = chosenLanguage(thesaurusLanguageBox);
    request.router = routerCheck->isChecked();
    request.routerFrom = translateFromBox->currentText();
    request.routerTo = translateToBox->currentText();
    const GoSession::Result result = m_go->run(request);
    // A refusal before the pieces were counted keeps the previous note with
    // the previous columns.
    if (result.wordsInPhrase >= 0) {
        const QString note = GoSession::noColumnNote(result.wordsWithoutColumn);
        noColumnsLabel->setText(note);
        noColumnsLabel->setVisible(!note.isEmpty());
    }
    if (!result.error.isEmpty())
        reportError(result.error);
    else if (!result.message.isEmpty())
        msg::show(this, result.message);
}

void MainWindow::startColumn(int number, const QString &caption)
{
    m_column = ResultColumn::create(columnsArea, number, caption, wordFont);
    applyWordFontColor(m_column);
    ResultColumn *column = m_column;
    connect(column, &ResultColumn::captionDoubleClicked, this, [this, column] { toggleWideColumn(column); });
}

void MainWindow::completeColumn(const GoColumn &words)
{
    if (!m_column)
        return;
    ResultColumn *column = m_column;
    column->complete();
    connect(column, &ResultColumn::menuOpening, this, [this](const QString &word) { selectedWord = word; });
    connect(column->dictionaryAction(), &QAction::triggered, this, &MainWindow::openDictionaryPage);
    connect(column->alpha3Action(), &QAction::triggered, this, [this] { openTreeOfSelectedWord(); });
    connect(column->rhymeAction(), &QAction::triggered, this, &MainWindow::showRhymes);
    connect(column, &ResultColumn::wordDoubleClicked, this, [this](const QString &word) { showSynonymTree(word); });
    wireColumnMeanings(column);
    column->fill(words.words);
}

void MainWindow::phraseKeyDown(int key)
{
    // Enter clicks GO; the key itself is left alone.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        goButton->click();
}

// ---------------------------------------------------------------- Save / Copy

QStringList MainWindow::checkedRows() const
{
    QList<QStringList> ticked;
    for (ResultColumn *column : ResultColumn::columnsOf(columnsArea))
        if (WordListModel *words = column->words())
            ticked << words->checkedWords();
    return buildRows(ticked, delimiterEdit->text());
}

void MainWindow::saveWords()
{
    QString fileName;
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

    BusyCursor busy;
    const QStringList rows = checkedRows();
    if (const QString why = atomicfile::write(fileName, rowsFileBytes(rows)); !why.isEmpty())
        reportError(QStringLiteral("Cannot write file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), why));
}

void MainWindow::copyWords()
{
    BusyCursor busy;
    QGuiApplication::clipboard()->setText(rowsClipboardText(checkedRows()));
}

void MainWindow::clearClipboard()
{
    QGuiApplication::clipboard()->setText(QString());
}

void MainWindow::reportError(const QString &text)
{
    msg::show(this, text, QStringLiteral("Error"), msg::Icon::Error);
}

void MainWindow::runReportingErrors(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(QStringLiteral("Unknown error"));
    }
}

// ---------------------------------------------------------------- fonts

void MainWindow::chooseWordFont()
{
    // The dialog opens with its own font; once confirmed, wordFont is that font,
    // so later size steps show the next time it opens.
    QFont font = m_wordFontChosen ? wordFont : QApplication::font();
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
        column->setWordFont(font);
        applyWordFontColor(column);
    }
    wordFont = font;
    m_wordFontSteps.reset();
    m_wordFontChosen = true;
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

void MainWindow::stepWordFont(int delta)
{
    for (ResultColumn *column : ResultColumn::columnsOf(columnsArea))
        column->stepFontSize(delta);
    m_wordFontSteps.step(wordFont, delta);
}

void MainWindow::shrinkWordFont() { stepWordFont(-1); }

void MainWindow::growWordFont() { stepWordFont(+1); }

// ---------------------------------------------------------------- synonym trees

void MainWindow::showSynonymTree(const QString &word)
{
    SynonymTreeContext context;
    context.provider = synonymProvider;
    context.font = wordFont;
    context.textColor = colorFromValue(wordFontColor);
    context.router = routerCheck->isChecked();
    context.thesaurusLanguage = chosenLanguage(thesaurusLanguageBox);
    context.clearCancel = [this] { cancelRequested = false; };
    context.cancelled = [this] { return cancelRequested; };
    ProgressDialog *progress = progressDialog;
    context.progressShow = [progress] { progress->show(); };
    context.progressMaximum = [progress](int maximum) { progress->setMaximum(maximum); };
    context.progressText = [progress](const QString &text) { progress->setText(text); };
    context.progressPosition = [progress](int position) { progress->setPosition(position); };
    context.progressHide = [progress] { progress->hide(); };
    QPointer<SynonymTreeWindow> window;
    try {
        window = SynonymTreeWindow::open(word, context);
    } catch (const std::exception &e) {
        progressDialog->hide();
        reportError(QString::fromUtf8(e.what()));
        return;
    }
    if (window) {
        window->raise();
        window->activateWindow();
    }
}

void MainWindow::openTreeOfSelectedWord()
{
    showSynonymTree(selectedWord);
}

void MainWindow::openSynonymTreeOf(const QString &word)
{
    if (!word.isEmpty())
        showSynonymTree(word);
}

// ---------------------------------------------------------------- column handlers

void MainWindow::toggleWideColumn(ResultColumn *column)
{
    const bool wide = !column->isWide();
    columnsArea->setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    column->setWide(wide, halfOf(clientWidth()));
}

void MainWindow::rememberWordUnderMenu(WordListView *list)
{
    const int row = list ? list->itemAt(list->pointerPos()) : -1;
    if (row >= 0)
        selectedWord = list->words()->text(row);
}
