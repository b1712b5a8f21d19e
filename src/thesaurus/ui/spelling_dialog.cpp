#include "thesaurus/ui/spelling_dialog.h"

#include "app/ui/messages.h"
#include "thesaurus/spell_check.h"
#include "thesaurus/spelling_checks.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

std::function<int(SpellingSuggestionDialog &)> SpellingSuggestionDialog::execHook;

SpellingSuggestionDialog::SpellingSuggestionDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FForm"));
    setWindowTitle(QString());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(210, 260);

    FEbox = new QLineEdit(this);
    FEbox->setObjectName(QStringLiteral("FEbox"));
    FEbox->setGeometry(8, 8, 185, 21);

    FLbox = new QListWidget(this);
    FLbox->setObjectName(QStringLiteral("FLbox"));
    FLbox->setGeometry(8, 32, 185, 193);
    connect(FLbox, &QListWidget::itemClicked, this, &SpellingSuggestionDialog::SuggestedClick);
    connect(FLbox, &QListWidget::itemDoubleClicked, this, &SpellingSuggestionDialog::SuggestedClick);

    FCancelBtn = new QPushButton(QStringLiteral("Ignore"), this);
    FCancelBtn->setObjectName(QStringLiteral("FCancelBtn"));
    FCancelBtn->setGeometry(8, 232, 75, 25);
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    FChangeBtn = new QPushButton(QStringLiteral("Change"), this);
    FChangeBtn->setObjectName(QStringLiteral("FChangeBtn"));
    FChangeBtn->setGeometry(120, 232, 75, 25);
    FChangeBtn->setDefault(true);
    connect(FChangeBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void SpellingSuggestionDialog::setWord(const QString &word, const QStringList &suggestions)
{
    FEbox->setText(word);
    FLbox->clear();
    FLbox->addItems(suggestions);
}

QString SpellingSuggestionDialog::replacement() const { return FEbox->text(); }

int SpellingSuggestionDialog::run() { return execHook ? execHook(*this) : exec(); }

void SpellingSuggestionDialog::SuggestedClick()
{
    if (QListWidgetItem *item = FLbox->currentItem())
        FEbox->setText(item->text());
}

namespace {
// The shared loop of the three checks.  `show` and `replace` put the word
// being corrected and its correction into a control, when there is one.
void runTextCheck(TSpellCheck &provider, QString &text, QWidget *parent,
                  const std::function<void(int, int)> &show,
                  const std::function<void(int, int, const QString &)> &replace)
{
    spelling::CheckSettings &settings = provider.CheckSettings();
    if (!provider.Active()) {
        msg::show(parent, QStringLiteral("Spell Check not Active"), QString(), msg::Icon::Error);
        return;
    }
    auto complete = [&](int changed) {
        if (settings.CompletedMessage)
            msg::show(parent, QStringLiteral("Spell Check Complete\n%1 words changed").arg(changed), QString(),
                      msg::Icon::Information);
    };
    if (text.isEmpty()) {
        complete(0);
        return;
    }

    SpellingSuggestionDialog dialog(parent);
    if (settings.Color.isValid()) {
        QPalette pal = dialog.FEbox->palette();
        pal.setColor(QPalette::Base, settings.Color);
        dialog.FEbox->setPalette(pal);
        dialog.FLbox->setPalette(pal);
    }
    dialog.FEbox->setFont(settings.Font);
    dialog.FLbox->setFont(settings.Font);

    spelling::TextCheckHooks hooks;
    hooks.beforeCorrection = [&](const QString &word, const QStringList &suggestions) {
        if (settings.BeforeCorrection)
            settings.BeforeCorrection(&provider, word, suggestions);
    };
    hooks.correct = [&](const QString &word, const QStringList &suggestions) -> std::optional<QString> {
        if (settings.ReplaceDialog == spelling::repUser) {
            QString correction = word;
            if (settings.OnCorrection)
                settings.OnCorrection(&provider, correction);
            return correction;
        }
        dialog.setWord(word, suggestions);
        if (dialog.run() == QDialog::Accepted)
            return dialog.replacement();
        return std::nullopt;
    };
    hooks.afterCorrection = [&](const QString &word, const QString &corrected) {
        if (settings.AfterCorrection)
            settings.AfterCorrection(&provider, word, corrected);
    };
    hooks.showWord = show;
    hooks.replaceWord = replace;

    const int changed = spelling::checkText(provider, text, settings.LetterChars, hooks);
    complete(changed);
}

template <typename Edit>
void checkControl(TSpellCheck &provider, Edit *edit)
{
    if (!edit)
        return;
    QTextDocument *doc = edit->document();
    // The raw text keeps one character per document position (paragraph
    // breaks and pictures included), so word positions map one to one.
    QString text = doc->toRawText();
    auto select = [edit](int start, int length) {
        QTextCursor c = edit->textCursor();
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
        edit->ensureCursorVisible();
    };
    auto replace = [edit, select](int start, int length, const QString &replacement) {
        select(start, length);
        QTextCursor c = edit->textCursor();
        c.insertText(replacement);
        edit->setTextCursor(c);
    };
    runTextCheck(provider, text, edit->window(), select, replace);
}
} // namespace

void CheckTextSpelling(TSpellCheck &provider, QString &text, QWidget *parent)
{
    runTextCheck(provider, text, parent, {}, {});
}

void CheckRichTextSpelling(TSpellCheck &provider, QTextEdit *richEdit) { checkControl(provider, richEdit); }

void CheckMemoTextSpelling(TSpellCheck &provider, QPlainTextEdit *memo) { checkControl(provider, memo); }

void Anagrams(TSpellCheck &provider, const QString &input, QStringList &list, QWidget *parent)
{
    if (!provider.Active()) {
        msg::show(parent, QStringLiteral("Spell Check not Active"), QString(), msg::Icon::Error);
        return;
    }
    list.clear();
    const auto result = spelling::anagrams(provider, input, [] { QCoreApplication::processEvents(); });
    list = result.anagrams;
    if (provider.CheckSettings().CompletedMessage)
        msg::show(parent,
                  QStringLiteral("Anagram Search Check Complete\n%1 words checked\n%2 anagrams found")
                      .arg(result.checked)
                      .arg(result.found),
                  QString(), msg::Icon::Information);
}
