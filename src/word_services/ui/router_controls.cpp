#include "word_services/ui/router_controls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "thesaurus/ui/word_context.h"

namespace {

// Shows how a target is reached in the open list ("fr  (via es)",
// "de  (dictionary)"), while the closed box and currentText() keep the bare
// code the other features use.
class TargetItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kMarkRole = Qt::UserRole + 1;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString mark = index.data(kMarkRole).toString();
        if (!mark.isEmpty())
            option->text += QStringLiteral("  ") + mark;
    }
};

} // namespace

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
    // The offline To list names its pivots; the delegate shows them.
    if (router().targetsFollowSource() && !dynamic_cast<TargetItemDelegate *>(m_to->itemDelegate())) {
        m_to->setItemDelegate(new TargetItemDelegate(m_to));
        m_to->view()->setMinimumWidth(110);
    }
    {
        const QSignalBlocker block(m_from);
        m_from->clear();
        m_from->addItems(router().sourceLanguages());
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
