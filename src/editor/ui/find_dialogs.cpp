/*
 * Builds the find dialog or the replace dialog, depending on Kind. The replace field and the
 * Replace and Replace All buttons exist only for FindAndReplace, so their pointers stay null in a
 * find dialog, and every member that uses them checks first. The dialog does no searching itself:
 * its buttons emit find or replace, and the window then reads the fields through the getters.
 * replaceAll() tells the replace handlers which button sent the signal, and Find Next and both
 * replace buttons are enabled only while the find text is not empty.
 */
#include "editor/ui/find_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

FindReplaceDialog::FindReplaceDialog(Kind kind, QWidget *parent)
    : QDialog(parent), m_kind(kind)
{
    setObjectName(kind == FindOnly ? QStringLiteral("findDialog") : QStringLiteral("replaceDialog"));
    setWindowTitle(kind == FindOnly ? QStringLiteral("Find") : QStringLiteral("Replace"));
    // Modeless: the document can still be edited while the dialog is open.
    setModal(false);
    setSizeGripEnabled(false);

    auto *fields = new QGridLayout;
    auto *findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("FindText"));
    m_findEdit->setMinimumWidth(220);
    // The buddy lets Alt+N put focus in the find field.
    findLabel->setBuddy(m_findEdit);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_findEdit, 0, 1);
    if (kind == FindAndReplace) {
        auto *replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
        m_replaceEdit = new QLineEdit(this);
        m_replaceEdit->setObjectName(QStringLiteral("ReplaceText"));
        replaceLabel->setBuddy(m_replaceEdit);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(m_replaceEdit, 1, 1);
    }
    m_wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    m_wholeWord->setObjectName(QStringLiteral("WholeWord"));
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    m_matchCase->setObjectName(QStringLiteral("MatchCase"));

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addSpacing(6);
    left->addWidget(m_wholeWord);
    left->addWidget(m_matchCase);
    left->addStretch(1);

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, Find Next stays the only default button, so Enter in either field
        // runs Find Next.
        b->setAutoDefault(false);
        return b;
    };
    m_findNext = button("FindNext", QStringLiteral("&Find Next"));
    m_findNext->setDefault(true);
    auto *right = new QVBoxLayout;
    right->addWidget(m_findNext);
    if (kind == FindAndReplace) {
        m_replace = button("Replace", QStringLiteral("&Replace"));
        m_replaceAllButton = button("ReplaceAll", QStringLiteral("Replace &All"));
        right->addWidget(m_replace);
        right->addWidget(m_replaceAllButton);
    }
    m_close = button("Close", QStringLiteral("Close"));
    right->addWidget(m_close);
    right->addStretch(1);

    auto *top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(right);
    // The dialog takes the size of its layout and cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_findEdit, &QLineEdit::textChanged, this, &FindReplaceDialog::updateButtons);
    connect(m_findNext, &QPushButton::clicked, this, [this] {
        // Cleared so that the handlers of find and Replace always see false.
        m_replaceAll = false;
        emit find();
    });
    if (m_replace) {
        connect(m_replace, &QPushButton::clicked, this, [this] {
            m_replaceAll = false;
            emit replace();
        });
        connect(m_replaceAllButton, &QPushButton::clicked, this, [this] {
            m_replaceAll = true;
            // The guard clears the flag once emit returns, so only slots called directly during
            // this emission see true; a queued slot sees false.
            const auto reset = qScopeGuard([this] { m_replaceAll = false; });
            emit replace();
        });
    }
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    // With an empty find field, the search buttons start disabled.
    updateButtons();
}

void FindReplaceDialog::updateButtons()
{
    // Nothing to look for: only Close is offered.
    const bool any = !m_findEdit->text().isEmpty();
    m_findNext->setEnabled(any);
    if (m_replace) {
        m_replace->setEnabled(any);
        m_replaceAllButton->setEnabled(any);
    }
}

QString FindReplaceDialog::findText() const { return m_findEdit->text(); }
// A find dialog has no replace field and gives an empty string.
QString FindReplaceDialog::replaceText() const { return m_replaceEdit ? m_replaceEdit->text() : QString(); }
bool FindReplaceDialog::matchCase() const { return m_matchCase->isChecked(); }
bool FindReplaceDialog::wholeWord() const { return m_wholeWord->isChecked(); }
void FindReplaceDialog::setFindText(const QString &text) { m_findEdit->setText(text); }
void FindReplaceDialog::setReplaceText(const QString &text)
{
    if (m_replaceEdit)
        m_replaceEdit->setText(text);
}
void FindReplaceDialog::setMatchCase(bool on) { m_matchCase->setChecked(on); }
void FindReplaceDialog::setWholeWord(bool on) { m_wholeWord->setChecked(on); }
