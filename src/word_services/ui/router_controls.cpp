#include "word_services/ui/router_controls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <functional>

#include "word_services/apertium.h"

#include "thesaurus/ui/word_context.h"

namespace {

// Shows each language of the open list by its name and how it is reached
// ("it — Italian (dictionary)", "fr — French (via es)"), the same text the
// screen reader gets, while the closed box, currentText() and the stored
// settings keep the bare code the other features use.
class TargetItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kMarkRole = Qt::UserRole + 1;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString spoken = index.data(Qt::AccessibleTextRole).toString();
        if (!spoken.isEmpty())
            option->text = spoken;
    }
};

// Gives every entry of `box` its long text and lets the open list be wide
// enough for the longest.
void describeEntries(QComboBox *box, const std::function<QString(int)> &textOf)
{
    int widest = 0;
    const QFontMetrics metrics(box->view()->font());
    for (int i = 0; i < box->count(); ++i) {
        const QString text = textOf(i);
        box->setItemData(i, text, Qt::AccessibleTextRole);
        widest = qMax(widest, metrics.horizontalAdvance(text));
    }
    box->view()->setMinimumWidth(qMax(110, widest + 32));
}

} // namespace

QString RouterControls::languageText(const QString &code)
{
    const QString name = ApertiumTranslator::languageName(code);
    return name.isEmpty() || name == code ? code : code + QStringLiteral(" \u2014 ") + name;
}

QString RouterControls::targetText(const TargetLanguage &target)
{
    const QString mark = LanguageRouter::targetMark(target);
    return mark.isEmpty() ? languageText(target.code) : languageText(target.code) + QLatin1Char(' ') + mark;
}

RouterControls::RouterControls(LanguageRouter::Setup setup, WordContext *context, QWidget *widgetsParent,
                               QObject *parent)
    : QObject(parent), m_setup(std::move(setup)), m_context(context),
      m_check(new QCheckBox(QStringLiteral("Language router"), widgetsParent)),
      m_from(new QComboBox(widgetsParent)), m_to(new QComboBox(widgetsParent)),
      m_translatorLabel(new QLabel(widgetsParent))
{
    m_check->setObjectName(QStringLiteral("routerCheck"));
    m_from->setObjectName(QStringLiteral("translateFromBox"));
    m_to->setObjectName(QStringLiteral("translateToBox"));
    // What a screen reader says: the boxes' captions do not tell.
    m_check->setAccessibleName(QStringLiteral("Language router"));
    m_from->setAccessibleName(QStringLiteral("Translate from"));
    m_to->setAccessibleName(QStringLiteral("Translate to"));
    m_from->setAccessibleDescription(QStringLiteral("Language of the text (language router)"));
    m_to->setAccessibleDescription(QStringLiteral("Language of the word lists (language router)"));
    for (QComboBox *c : {m_from, m_to}) {
        c->setEditable(false);
        c->setFixedWidth(50);
    }
    m_translatorLabel->setObjectName(QStringLiteral("translatorLabel"));
    m_translatorLabel->hide();

    // Every change of the choice reaches the other features.
    connect(m_check, &QCheckBox::toggled, this, &RouterControls::publishChoice);
    connect(m_from, &QComboBox::currentTextChanged, this, &RouterControls::publishChoice);
    connect(m_to, &QComboBox::currentTextChanged, this, &RouterControls::publishChoice);
    publishChoice();
}

LanguageRouter &RouterControls::router()
{
    if (m_router)
        return *m_router;
    m_router = new LanguageRouter(m_setup, this);
    m_router->setObjectName(QStringLiteral("languageRouter"));

    connect(m_router, &LanguageRouter::languagesChanged, this, &RouterControls::fillLists);
    connect(m_from, &QComboBox::currentIndexChanged, this, &RouterControls::followSource);
    connect(m_to, &QComboBox::currentIndexChanged, this, &RouterControls::warmUp);
    connect(m_check, &QCheckBox::toggled, this, &RouterControls::warmUp);
    connect(m_from, &QComboBox::currentIndexChanged, this, &RouterControls::updateToolTip);
    connect(m_to, &QComboBox::currentIndexChanged, this, &RouterControls::updateToolTip);
    return *m_router;
}

void RouterControls::start(bool online)
{
    router().start(online);
    m_translatorLabel->setText(router().translatorText());
    m_translatorLabel->setToolTip(LanguageRouter::translatorToolTip());
    m_translatorLabel->show();
    updateToolTip();
}

void RouterControls::fillLists()
{
    // The open lists name their languages, and the To list its pivots and
    // dictionaries; the delegate shows them.
    for (QComboBox *box : {m_from, m_to})
        if (!dynamic_cast<TargetItemDelegate *>(box->itemDelegate()))
            box->setItemDelegate(new TargetItemDelegate(box));
    {
        const QSignalBlocker block(m_from);
        m_from->clear();
        m_from->addItems(router().sourceLanguages());
        describeEntries(m_from, [this](int i) { return languageText(m_from->itemText(i)); });
        m_from->setCurrentIndex(router().initialSourceIndex());
    }
    fillTargets();
}

void RouterControls::followSource()
{
    if (router().targetsFollowSource())
        fillTargets();
}

void RouterControls::fillTargets()
{
    const QString previous = m_to->currentText();
    const QList<TargetLanguage> targets = router().targetsOf(m_from->currentText());
    {
        const QSignalBlocker block(m_to);
        m_to->clear();
        for (const TargetLanguage &target : targets) {
            m_to->addItem(target.code);
            const QString mark = LanguageRouter::targetMark(target);
            if (mark.isEmpty())
                continue;
            const int i = m_to->count() - 1;
            m_to->setItemData(i, mark, TargetItemDelegate::kMarkRole);
            m_to->setItemData(i, LanguageRouter::targetToolTip(target), Qt::ToolTipRole);
        }
        describeEntries(m_to, [&targets](int i) { return targetText(targets.at(i)); });
        m_to->setCurrentIndex(router().targetIndex(targets, previous));
    }
    publishChoice();
    updateToolTip();
    warmUp();
}

void RouterControls::updateToolTip()
{
    const QString from = m_from->currentText(), to = m_to->currentText();
    m_check->setToolTip(router().routerToolTip(from, to));
    // The Settings tab names the engine of the pair chosen.
    if (!m_translatorLabel->isHidden() && !from.isEmpty() && !to.isEmpty())
        m_translatorLabel->setText(QStringLiteral("Language router's translator : ") + router().engineNameFor(from, to));
}

void RouterControls::warmUp()
{
    // Starting a pair's programs costs processor time for a few hundred
    // milliseconds; only a ticked router is worth it (the first GO after
    // start would otherwise share the processor with them).
    if (m_check->isChecked())
        router().warmUp(m_from->currentText(), m_to->currentText());
}

QString RouterControls::problem() { return router().problem(m_from->currentText(), m_to->currentText()); }

void RouterControls::chooseSource(const QString &code)
{
    m_from->setCurrentIndex(code.isEmpty() ? -1 : m_from->findText(code, Qt::MatchExactly));
}

void RouterControls::releaseTokenManager()
{
    if (m_router)
        m_router->releaseTokenManager();
}

void RouterControls::publishChoice()
{
    if (m_context)
        m_context->setRouter(RouterChoice{m_check->isChecked(), m_from->currentText(), m_to->currentText()});
}
