// The formatting, view and insertion commands of the editor window: font
// name, size, style and colour; alignment, bullets, numbering, indents, line
// spacing; zoom; date, pictures and dropped files.
#include "editor/ui/editor_window.h"

#include "base/ui/accessibility.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "editor/drop_rules.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_glyphs.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/spelling_dialog.h"

#include <QStatusBar>
#include <QToolButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QImage>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QToolBar>
#include <QUrl>

namespace {

// The local files of a drop, in the drop's order; empty when there is none.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &u : urls)
        if (u.isLocalFile())
            files << u.toLocalFile();
    return files;
}

// The glyph of "Check spelling": "abc" over a red wavy line, or the
// desktop theme's icon when there is one.
QIcon spellingGlyph()
{
    if (!QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(QStringLiteral("tools-check-spelling")))
        return QIcon::fromTheme(QStringLiteral("tools-check-spelling"));
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(40, 60, 110));
    p.drawText(QRect(0, 0, 16, 11), Qt::AlignCenter, QStringLiteral("abc"));
    QPainterPath wave(QPointF(1, 13));
    for (int x = 1; x < 15; x += 2)
        wave.quadTo(QPointF(x + 0.5, (x / 2) % 2 ? 15.5 : 10.5), QPointF(x + 2, 13));
    p.setPen(QPen(QColor(210, 40, 40), 1.2));
    p.drawPath(wave);
    p.end();
    return QIcon(editorglyphs::withRim(pm));
}

QString pictureFilter()
{
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &f : formats)
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    return QStringLiteral("All pictures (%1)").arg(patterns.join(QLatin1Char(' ')));
}

const char *const kProtectedText =
    "The document is protected. To change uncheck the Protected at the bottom of the form.";

// A protected document is not changed by any command.  True when the command
// is to stop; the refresh puts check marks and boxes back to the state in force.
bool refusedWhileLocked(EditorWindow &w)
{
    if (!w.isLocked())
        return false;
    w.updateControls();
    return true;
}

// The same for the commands that would open a dialog: the user is told why
// nothing opens.
bool refusedWithMessage(EditorWindow &w)
{
    if (!w.isLocked())
        return false;
    msg::show(&w, QLatin1String(kProtectedText), QString(), msg::Icon::Information);
    w.updateControls();
    return true;
}

} // namespace

// ------------------------------------------------------------------ set-up

void EditorWindow::createCommandExtras()
{
    // The drag effect is decided here for every drag over the control
    // (Drag events reach the control or its viewport, depending on which
    // of them accepts drops.)
    m_editor->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);

    checkSpellingAction = makeAction("checkSpellingAction", QStringLiteral("Check spelling"), QStringLiteral("Check spelling"),
                                 QKeySequence(Qt::Key_F7), QString());
    checkSpellingAction->setIcon(spellingGlyph());
    connect(checkSpellingAction, &QAction::triggered, this, &EditorWindow::checkSpelling);
    editMenu->addAction(checkSpellingAction);  // after Replace
    fileBar->addAction(checkSpellingAction); // after Find
    createSpellingExtras();
}

QDateTime EditorWindow::currentTime() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// ------------------------------------------------------------------ font

void EditorWindow::applyFontName()
{
    if (m_updatingControls > 0 || refusedWhileLocked(*this))
        return;
    const QString name = fontNameBoxValue();
    if (name.isEmpty())
        return;
    m_editor->setSelFontName(name);
}

void EditorWindow::applyFontSize()
{
    if (m_updatingControls > 0 || refusedWhileLocked(*this))
        return;
    const QString text = fontSizeBox->currentText();
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    if (!ok) {
        reportError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        updateControls(); // the box shows the selection's size again
        return;
    }
    m_editor->setSelFontSize(size);
}

void EditorWindow::chooseFont()
{
    if (refusedWithMessage(*this))
        return;
    const QFont start = m_editor->formatter().font();

    std::optional<QFont> chosen;
    if (m_fontHook) {
        chosen = m_fontHook(start);
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, start, this, QStringLiteral("Font"));
        if (ok)
            chosen = f;
    }
    if (!chosen)
        return;
    // The dialog offers the installed font that stands in for a missing one
    // (Arial on many systems); left as offered, the text keeps its own name.
    QString family = chosen->family();
    if (family == QFontInfo(start).family())
        family = start.family();
    // One undo step for the whole change.
    QTextCursor block = m_editor->textCursor();
    block.beginEditBlock();
    m_editor->setSelFontName(family);
    const int points = chosen->pointSize() > 0 ? chosen->pointSize() : qRound(chosen->pointSizeF());
    if (points > 0)
        m_editor->setSelFontSize(points);
    m_editor->setSelStyle(TextFormatter::styleOfFont(*chosen));
    block.endEditBlock();
    updateControls();
}

void EditorWindow::chooseFontColor()
{
    if (refusedWithMessage(*this))
        return;
    QColor start = m_editor->selColor();
    start.setAlpha(255);
    std::optional<QColor> chosen;
    if (m_colorHook) {
        chosen = m_colorHook(start);
    } else {
        const QColor c = QColorDialog::getColor(start, this, QStringLiteral("Font Color"));
        if (c.isValid())
            chosen = c;
    }
    if (!chosen || !chosen->isValid())
        return;
    QColor c = *chosen;
    c.setAlpha(255);
    m_editor->setSelColor(c);
    // With nothing selected only the colour of the text about to be typed
    // changes, which is no edit of the document; the undo list still hears
    // of it, so that the typing that follows starts an entry of its own.
    if (m_editor->selLength() == 0 && m_undoController)
        m_undoController->addAction(UndoKind::ColorChange);
}

void EditorWindow::setSelectionStyle(CharStyle style, bool on)
{
    if (refusedWhileLocked(*this))
        return;
    m_editor->setSelStyle(m_editor->selStyle().setFlag(style, on));
}

void EditorWindow::toggleBold() { setSelectionStyle(CharStyle::Bold, boldAction->isChecked()); }
void EditorWindow::toggleItalic() { setSelectionStyle(CharStyle::Italic, italicAction->isChecked()); }
void EditorWindow::toggleUnderline() { setSelectionStyle(CharStyle::Underline, underlineAction->isChecked()); }

// ------------------------------------------------------------------ paragraph

// Unchecking the checked alignment makes the paragraph left-aligned.
void EditorWindow::applyAlignment(Qt::Alignment alignment, bool checked)
{
    if (refusedWhileLocked(*this))
        return;
    m_editor->setParaAlignment(checked ? alignment : Qt::AlignLeft);
    updateControls();
}

void EditorWindow::alignLeft() { applyAlignment(Qt::AlignLeft, alignLeftAction->isChecked()); }
void EditorWindow::alignRight() { applyAlignment(Qt::AlignRight, alignRightAction->isChecked()); }
void EditorWindow::alignCenter() { applyAlignment(Qt::AlignHCenter, alignCenterAction->isChecked()); }

void EditorWindow::toggleBullets()
{
    if (refusedWhileLocked(*this))
        return;
    m_editor->setParaNumbering(bulletsAction->isChecked() ? EditorControl::Numbering::Bullet
                                                          : EditorControl::Numbering::None);
    updateControls();
}

void EditorWindow::numberList()
{
    if (refusedWhileLocked(*this))
        return;
    m_editor->startNumberedList();
    updateControls();
}

void EditorWindow::increaseFirstIndent()
{
    if (refusedWhileLocked(*this))
        return;
    m_editor->setParaFirstIndent(m_editor->paraFirstIndent() + TextFormatter::kIndentStepPoints);
}

void EditorWindow::decreaseFirstIndent()
{
    if (refusedWhileLocked(*this))
        return;
    m_editor->setParaFirstIndent(m_editor->paraFirstIndent() - TextFormatter::kIndentStepPoints);
}

void EditorWindow::applyLineSpacing(EditorControl::LineSpacing rule)
{
    if (refusedWhileLocked(*this))
        return;
    m_editor->setParaLineSpacingRule(rule);
    updateControls();
}

void EditorWindow::applyZoom(int percent)
{
    if (m_updatingControls > 0)
        return;
    m_editor->setZoom(percent);
    updateControls();
}

void EditorWindow::populateZoomFactors()
{
    zoomList->clear();
    auto *group = new QActionGroup(zoomList);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (int percent : {50, 80, 100, 110, 120, 140, 150, 200, 400}) {
        QAction *a = zoomList->addAction(QString::number(percent) + QStringLiteral(" %"));
        connect(a, &QAction::triggered, this, [this, percent] { applyZoom(percent); });
        a->setCheckable(true);
        a->setChecked(percent == m_editor->zoom());
        group->addAction(a);
    }
}

namespace {
struct LineSpacingEntry
{
    const char *caption;
    EditorControl::LineSpacing rule;
};
// The rules the Line Spacing list offers, in its order.
constexpr LineSpacingEntry kLineSpacingEntries[] = {{"1.0", EditorControl::LineSpacing::Single},
                                                    {"1.5", EditorControl::LineSpacing::OneAndHalf},
                                                    {"2", EditorControl::LineSpacing::Double}};
} // namespace

int EditorWindow::lineSpacingIndex(EditorControl::LineSpacing rule)
{
    for (int i = 0; i < int(std::size(kLineSpacingEntries)); ++i)
        if (kLineSpacingEntries[i].rule == rule)
            return i;
    return -1; // a rule the list does not offer: nothing checked
}

void EditorWindow::populateLineSpacing()
{
    lineSpacingList->clear();
    auto *group = new QActionGroup(lineSpacingList);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const LineSpacingEntry &e : kLineSpacingEntries) {
        QAction *a = lineSpacingList->addAction(QString::fromLatin1(e.caption));
        const EditorControl::LineSpacing rule = e.rule;
        connect(a, &QAction::triggered, this, [this, rule] { applyLineSpacing(rule); });
        a->setCheckable(true);
        group->addAction(a);
    }
    selectListIndex(lineSpacingList, lineSpacingIndex(m_editor->paraLineSpacingRule()));
}

// ------------------------------------------------------------------ insertion

void EditorWindow::addDate()
{
    if (isLocked())
        return; // a protected document is not changed
    // The date goes in front of the selection; the selected text stays.
    QTextCursor c = m_editor->textCursor();
    c.setPosition(c.selectionStart());
    m_editor->setTextCursor(c);
    const QDateTime now = currentTime();
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                        + locale.toString(now.time(), QLocale::LongFormat);
    m_editor->editAs(UndoKind::Typing, [&] { m_editor->insertPlainText(stamp); });
}

void EditorWindow::highlightArea()
{
    m_editor->setSelection(0, qMin(255, m_editor->textLength()));
}

// Loads a picture file and places it at the caret, replacing the selection.
// The clipboard is not touched.  False with a message when the file cannot be
// loaded or the document refuses the insertion (locked).
bool EditorWindow::insertPictureFile(const QString &path, QString *error)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    if (isLocked()) {
        if (error)
            *error = QStringLiteral("The document is protected.");
        return false;
    }
    m_editor->insertPicture(image);
    return true;
}

void EditorWindow::insertPicture()
{
    if (refusedWithMessage(*this))
        return;
    QString path;
    if (m_pictureFileHook) {
        path = m_pictureFileHook();
    } else {
        QFileDialog dialog(this, QStringLiteral("Open"), m_paths.dataFolder(), pictureFilter());
        dialog.setObjectName(QStringLiteral("insertPictureDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        a11y::nameFileDialogBoxes(&dialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
        return;
    QString error;
    bool ok = false;
    {
        BusyCursor busy;
        ok = insertPictureFile(path, &error);
    }
    if (!ok)
        reportError(QStringLiteral("Cannot load the picture \"%1\": %2").arg(QDir::toNativeSeparators(path), error));
}

// ------------------------------------------------------------------ drag and drop

Qt::DropAction EditorWindow::dropEffectFor(Qt::KeyboardModifiers keys, Qt::DropActions allowed)
{
    return droprules::allowedEffect(keys, m_dragStartedHere, allowed);
}

namespace {
// Set while a drag event with the window's effect is handed to the control.
bool g_forwardingDrag = false;
} // namespace

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((watched == statusBar() && type == QEvent::Resize)
        || (watched == modifiedIndicator && (type == QEvent::Show || type == QEvent::Hide)))
        fitStatusBar();
    const bool drag = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    if (!drag || g_forwardingDrag || !m_editor || (watched != m_editor->viewport() && watched != m_editor))
        return QMainWindow::eventFilter(watched, event);

    auto *e = static_cast<QDropEvent *>(event);
    // A drag that comes from this control itself moves by default.
    m_dragStartedHere = e->source() == m_editor || e->source() == m_editor->viewport();
    const Qt::DropAction effect = dropEffectFor(e->modifiers(), e->possibleActions());
    if (effect == Qt::IgnoreAction) {
        e->ignore(); // refused
        return true;
    }
    if (type != QEvent::Drop && !droppedFiles(e->mimeData()).isEmpty()) {
        e->setDropAction(effect);
        e->accept();
        return true;
    }
    // Text, pictures and the drop itself: the control handles the event (and
    // asks acceptsDropData at the drop), offered the chosen effect only,
    // so that it takes that one.
    const QPoint pos = e->position().toPoint();
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
    g_forwardingDrag = true;
    if (type == QEvent::DragEnter) {
        QDragEnterEvent one(pos, effect, e->mimeData(), e->buttons(), e->modifiers());
        QCoreApplication::sendEvent(watched, &one);
        accepted = one.isAccepted();
        action = one.dropAction();
    } else if (type == QEvent::DragMove) {
        QDragMoveEvent one(pos, effect, e->mimeData(), e->buttons(), e->modifiers());
        QCoreApplication::sendEvent(watched, &one);
        accepted = one.isAccepted();
        action = one.dropAction();
    } else {
        QDropEvent one(e->position(), effect, e->mimeData(), e->buttons(), e->modifiers());
        QCoreApplication::sendEvent(watched, &one);
        accepted = one.isAccepted();
        action = one.dropAction();
    }
    g_forwardingDrag = false;
    e->setDropAction(accepted ? action : Qt::IgnoreAction);
    e->setAccepted(accepted);
    return true;
}

// Called by the control at a drop; true when the window took the data (the
// control then imports nothing itself).
bool EditorWindow::acceptsDropData(const QMimeData *data)
{
    m_dragStartedHere = false;
    const QStringList files = droppedFiles(data);
    if (files.isEmpty())
        return false;
    dropFiles(files);
    return true;
}

void EditorWindow::dropFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    if (files.size() == 1) {
        const QString path = files.constFirst();
        window()->raise();
        window()->activateWindow();
        if (!checkSaveChanges())
            return;
        if (QFileInfo(path).isDir())
            return;
        if (droprules::isRtfFile(path)) {
            openFile(path);
        } else if (droprules::isPictureFile(path)) {
            if (refusedWithMessage(*this))
                return;
            QString error;
            bool ok = false;
            {
                BusyCursor busy;
                ok = insertPictureFile(path, &error);
            }
            if (!ok)
                reportError(QStringLiteral("Cannot load the picture \"%1\": %2")
                                .arg(QDir::toNativeSeparators(path), error));
        }
        return;
    }

    // Several files: the pictures among them go in after the selection, in
    // the drop's order, and the selection grows to cover them.
    if (isLocked()) {
        for (const QString &path : files)
            if (!QFileInfo(path).isDir() && droprules::isPictureFile(path)) {
                refusedWithMessage(*this);
                return;
            }
        return;
    }
    const QTextCursor original = m_editor->textCursor();
    const int start = original.selectionStart();
    int end = original.selectionEnd();
    QStringList failed;
    {
        BusyCursor busy;
        for (const QString &path : files) {
            if (QFileInfo(path).isDir())
                continue;
            if (!droprules::isPictureFile(path))
                continue;
            m_editor->setSelection(end, 0);
            QString error;
            if (insertPictureFile(path, &error)) {
                ++end; // a picture is one character of the text
            } else {
                failed << QDir::toNativeSeparators(path);
            }
            m_editor->setSelection(start, end - start);
        }
    }
    if (failed.size() == 1)
        reportError(QStringLiteral("Cannot load the picture \"%1\".").arg(failed.constFirst()));
    else if (failed.size() > 1)
        reportError(QStringLiteral("Cannot load these pictures:\n%1").arg(failed.join(QLatin1Char('\n'))));
}

// ------------------------------------------------------------------ spelling

void EditorWindow::checkSpelling()
{
    if (!m_synonymProvider) {
        msg::show(this, QStringLiteral("Spell Check not Active"), QString(), msg::Icon::Error);
        return;
    }
    if (refusedWithMessage(*this))
        return;
    checkRichTextSpelling(*m_synonymProvider, m_editor);
}
