/*
 * Builds the Settings tab's controls into a grid, keeps the chosen thesaurus language pushed into
 * the shared WordContext, and reads and writes the main settings file. read() fills the context's
 * word font and the delimiter box from the file, and write() saves them back. The appearance box
 * goes through changeAppearance, which first asks the blocker callback and records the new index
 * only after styles::apply succeeds.
 */
#include "app/ui/settings_page.h"

#include "app/main_settings.h"
#include "app/ui/app_ui_log.h"
#include "app/ui/styles.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "thesaurus/ui/language_box.h"
#include "thesaurus/ui/word_context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
// Sets the object name and hands back the same pointer, so a widget can be created and named in
// one expression.
template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

SettingsPage::SettingsPage(const QString &settingsFile, WordContext &context, QWidget *tab)
    : QObject(tab), m_settingsFile(settingsFile), m_context(context), m_tab(tab)
{
    setObjectName(QStringLiteral("settingsPage"));
    m_languageLabel = named(new QLabel(QStringLiteral("Thesaurus language :"), tab), "thesaurusLanguageLabel");
    m_languageBox = named(new QComboBox(tab), "thesaurusLanguageBox");
    m_languageBox->setEditable(false);
    fillLanguageBox(m_languageBox);
    // Index 0 is set before the currentIndexChanged connection below exists, so this first choice
    // does not reach the context; chooseLanguage is the way a start language gets there.
    m_languageBox->setCurrentIndex(0);
    m_languageBox->setMaxVisibleItems(20);
    m_languageBox->setMinimumWidth(220);

    m_appearanceLabel = named(new QLabel(QStringLiteral("Application appareance :"), tab), "appearanceLabel");
    m_appearanceBox = named(new QComboBox(tab), "appearanceBox");
    m_appearanceBox->setEditable(false);
    m_appearanceBox->setMaxVisibleItems(20);
    m_appearanceBox->setMinimumWidth(200);

    m_onlineThesaurusCheck =
        named(new QCheckBox(QStringLiteral("Use online thesaurus"), tab), "onlineThesaurusCheck");
    m_delimiterLabel = named(new QLabel(QStringLiteral("Clipboard delimiter : "), tab), "delimiterLabel");
    m_delimiterEdit = named(new QLineEdit(QStringLiteral(", "), tab), "delimiterEdit");
    m_delimiterEdit->setFixedWidth(80);

    auto *grid = new QGridLayout(tab);
    grid->setContentsMargins(12, 6, 12, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(m_languageLabel, 0, 0);
    grid->addWidget(m_languageBox, 0, 1);
    grid->addWidget(m_appearanceLabel, 1, 0);
    grid->addWidget(m_appearanceBox, 1, 1);
    grid->setColumnMinimumWidth(2, 30);
    grid->addWidget(m_delimiterLabel, 0, 3);
    grid->addWidget(m_delimiterEdit, 0, 4);
    // The check box spans columns 3 and 4, under both the delimiter label and its edit; column 6
    // takes all spare width so the controls stay packed to the left.
    grid->addWidget(m_onlineThesaurusCheck, 1, 3, 1, 2);
    grid->setColumnStretch(6, 1);

    m_languageLabel->setBuddy(m_languageBox);
    m_appearanceLabel->setBuddy(m_appearanceBox);
    m_delimiterLabel->setBuddy(m_delimiterEdit);
    m_languageBox->setAccessibleName(QStringLiteral("Thesaurus language"));
    m_appearanceBox->setAccessibleName(QStringLiteral("Application appearance"));
    m_onlineThesaurusCheck->setAccessibleName(QStringLiteral("Use online thesaurus"));
    m_delimiterEdit->setAccessibleName(QStringLiteral("Clipboard delimiter"));

    // activated fires only on a user's choice, not on the programmatic setCurrentIndex calls made
    // in this class.
    connect(m_appearanceBox, &QComboBox::activated, this, [this](int) { changeAppearance(); });
    connect(m_languageBox, &QComboBox::currentIndexChanged, this,
            [this] { m_context.setThesaurusLanguage(chosenLanguage(m_languageBox)); });
}

QString SettingsPage::delimiter() const { return m_delimiterEdit->text(); }

QList<QWidget *> SettingsPage::tabOrder() const
{
    return {m_languageBox, m_appearanceBox, m_delimiterEdit, m_onlineThesaurusCheck};
}

void SettingsPage::fillAppearances()
{
    m_appearanceBox->clear();
    m_appearanceBox->addItems(styles::names());
    // Sorting by text also moves the system entry, which styles::names() lists first, into its
    // alphabetical place.
    m_appearanceBox->model()->sort(0);
    m_appearanceBox->setCurrentIndex(-1);
}

void SettingsPage::changeAppearance()
{
    const int index = m_appearanceBox->currentIndex();
    if (index < 0)
        return;
    if (m_styleBlocked && m_styleBlocked()) {
        msg::show(m_tab->window(), QStringLiteral("Appaerance change is not allowed when using text editor.\n\n"
                                                  "Save the document in the Text Processor (or undo its changes), "
                                                  "then choose the appearance again."));
        // The blocker keeps the box from emitting change signals while it is set back to the
        // appearance still in use.
        QSignalBlocker block(m_appearanceBox);
        m_appearanceBox->setCurrentIndex(m_styleIndex);
        return;
    }
    BusyCursor busy;
    // The index is kept only when the style was applied, so after a failed apply the previous one
    // remains the one to restore.
    if (styles::apply(m_appearanceBox->itemText(index)))
        m_styleIndex = index;
}

bool SettingsPage::chooseLanguage(const Language &language)
{
    if (!::chooseLanguage(m_languageBox, language))
        return false;
    // Set here as well, because a box that already shows this language emits no
    // currentIndexChanged.
    m_context.setThesaurusLanguage(language);
    return true;
}

void SettingsPage::read()
{
    MainSettings settings;
    try {
        settings = loadMainSettings(m_settingsFile);
    } catch (const std::exception &e) {
        qCInfo(appUiLog) << "the main settings could not be read; the defaults are used:" << e.what();
        settings = MainSettings{}; // an unreadable file counts as a first start
    }
    m_context.setWordFont(fontFromSettings(settings), settings.fontColor);
    m_delimiterEdit->setText(settings.delimiter);
}

void SettingsPage::write()
{
    const QFont font = m_context.wordFont();
    MainSettings settings;
    settings.fontName = font.family();
    settings.fontColor = m_context.wordFontColor();
    // A font sized in pixels reports -1 for both point sizes, so 1 is stored; otherwise the
    // integer point size is written as it is.
    settings.fontSize = font.pointSize() > 0 ? font.pointSize() : qMax(1, qRound(font.pointSizeF()));
    settings.fontStyle = styleBitsOf(font);
    settings.delimiter = m_delimiterEdit->text();
    // Tell the user, and let the program close all the same.
    if (const Result<void> saved = saveMainSettings(m_settingsFile, settings); !saved)
        msg::show(m_tab->window(), saved.message(), QStringLiteral("Error"), msg::Icon::Error);
}
