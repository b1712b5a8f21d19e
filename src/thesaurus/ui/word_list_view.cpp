#include "thesaurus/ui/word_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QWidget>

#include "base/job_runner.h"

// ---------------------------------------------------------------- model

WordListModel::WordListModel(QObject *parent) : QAbstractListModel(parent) {}

int WordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant WordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const Item &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item.text;
    case Qt::CheckStateRole:
        return item.checked ? Qt::Checked : Qt::Unchecked;
    case kWordLevelRole:
        return item.level;
    case Qt::AccessibleDescriptionRole: {
        const QString level = m_describesLevels ? WordListModel::levelName(item.level) : QString();
        const QString sense = senseOf(item.text);
        if (sense.isEmpty())
            return level;
        return level.isEmpty() ? sense : level + QStringLiteral(" \u2014 ") + sense;
    }
    case Qt::ToolTipRole: {
        // The whole word, however narrow the column, and what the colour says.
        const QString word = m_describesLevels
                                 ? item.text + QStringLiteral(" \u2014 ") + WordListModel::levelName(item.level)
                                 : item.text;
        const QString sense = senseOf(item.text);
        return sense.isEmpty() ? word : word + QLatin1Char('\n') + sense;
    }
    default:
        return {};
    }
}

bool WordListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_items.size())
        return false;
    // The list never shows the grayed state: anything but "checked" unticks.
    const bool checked = value.toInt() == Qt::Checked;
    if (m_items[index.row()].checked != checked) {
        m_items[index.row()].checked = checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    return true;
}

Qt::ItemFlags WordListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
           | Qt::ItemNeverHasChildren;
}

void WordListModel::setSenseDescriber(SenseDescriber describer)
{
    m_senseDescriber = std::move(describer);
    m_senses.clear();
    m_asking.clear();
    ++m_describerGeneration;
}

QString WordListModel::senseOf(const QString &word) const
{
    if (!m_senseDescriber || word.isEmpty())
        return {};
    const auto it = m_senses.constFind(word);
    if (it != m_senses.constEnd())
        return *it;
    if (m_asking.contains(word))
        return {};
    SenseLookup lookup = m_senseDescriber(word);
    if (!lookup) {
        m_senses.insert(word, QString());
        return {};
    }
    m_asking.insert(word);
    // Asked from data(), which is const; the answer changes only the kept
    // senses, which data() reads.
    auto *self = const_cast<WordListModel *>(this);
    const quint64 generation = m_describerGeneration;
    jobs::run(self, std::move(lookup), [self, word, generation](Result<QString> sense) {
        if (generation != self->m_describerGeneration)
            return;
        self->m_asking.remove(word);
        // A failed look-up was logged by the pool; the word has no sense.
        self->m_senses.insert(word, sense ? *sense : QString());
        if (!sense || sense->isEmpty())
            return;
        for (int row = 0; row < self->m_items.size(); ++row) {
            if (self->m_items.at(row).text == word) {
                const QModelIndex at = self->index(row);
                emit self->dataChanged(at, at, {Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
            }
        }
        emit self->senseArrived(word);
    });
    return {};
}

QString WordListModel::levelName(int level)
{
    switch (level) {
    case 1: return QStringLiteral("synonym of a synonym");
    case 2: return QStringLiteral("third-level synonym");
    default: return QStringLiteral("synonym");
    }
}

void WordListModel::addWord(const QString &text, int level)
{
    const int row = int(m_items.size());
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(Item{text, level, false});
    endInsertRows();
}

void WordListModel::addWords(QList<Item> items)
{
    if (items.isEmpty())
        return;
    for (Item &item : items)
        item.checked = false;
    const int first = int(m_items.size());
    beginInsertRows(QModelIndex(), first, first + int(items.size()) - 1);
    if (m_items.isEmpty())
        m_items = std::move(items);
    else
        m_items.append(std::move(items));
    endInsertRows();
}

QString WordListModel::text(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).text : QString();
}

int WordListModel::level(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).level : 0;
}

bool WordListModel::isChecked(int row) const
{
    return row >= 0 && row < m_items.size() && m_items.at(row).checked;
}

void WordListModel::setChecked(int row, bool checked)
{
    setData(index(row), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void WordListModel::setAllChecked(bool checked)
{
    if (m_items.isEmpty())
        return;
    for (Item &item : m_items)
        item.checked = checked;
    emit dataChanged(index(0), index(int(m_items.size()) - 1), {Qt::CheckStateRole});
}

QStringList WordListModel::checkedWords() const
{
    QStringList out;
    for (const Item &item : m_items)
        if (item.checked)
            out << item.text;
    return out;
}

// ---------------------------------------------------------------- drawing

WordItemDelegate::WordItemDelegate(int itemHeight, QObject *parent)
    : QStyledItemDelegate(parent), m_itemHeight(itemHeight)
{
}

QColor WordItemDelegate::levelBackground(int level)
{
    switch (level) {
    case 1: return QColor(0xEF, 0xEF, 0xEF);
    case 2: return QColor(0xE5, 0xE5, 0xE5);
    default: return QColor(0xF9, 0xF9, 0xF9);
    }
}

QColor WordItemDelegate::levelTextColor(int level)
{
    switch (level) {
    case 1: return QColor(0x00, 0x80, 0x00);
    case 2: return QColor(0x00, 0x00, 0xFF);
    default: return QColor(0x00, 0x00, 0x00);
    }
}

QPalette WordItemDelegate::checkBoxPalette(const QPalette &around)
{
    QPalette p = around;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
        p.setColor(group, QPalette::Text, QColor(0x00, 0x00, 0x00));
        p.setColor(group, QPalette::WindowText, QColor(0x00, 0x00, 0x00));
        p.setColor(group, QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        p.setColor(group, QPalette::Button, QColor(0xF0, 0xF0, 0xF0));
        p.setColor(group, QPalette::ButtonText, QColor(0x00, 0x00, 0x00));
        p.setColor(group, QPalette::Dark, QColor(0x80, 0x80, 0x80));
        p.setColor(group, QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    }
    return p;
}

void WordItemDelegate::loadFaces(const QFont &font, const QWidget *window)
{
    // The font as the lists in the window have it: a widget's font takes
    // what it leaves unset from the window's, and the font system keeps one
    // face (with its letter pictures) per resolved font.
    const QFont resolved = window ? font.resolve(window->font()) : font;
    // The bold and the italic face of the levels, then the font itself
    // (captions) unless it is one of them.
    QList<QFont> faces;
    for (int level : {0, 1, 2}) {
        QFont face = resolved;
        face.setBold(levelBold(level));
        face.setItalic(levelItalic(level));
        if (!faces.contains(face))
            faces << face;
    }
    const qsizetype levelFaces = faces.size();
    if (!faces.contains(resolved))
        faces << resolved;
    // Measuring a text shapes it, which loads the face for its script.
    for (const QFont &face : std::as_const(faces))
        QFontMetrics(face).horizontalAdvance(QStringLiteral("Aa"));
    if (!window)
        return;
    // Drawing the common letters once turns their outlines into the cached
    // pictures the lists are drawn from; otherwise the first GO makes them,
    // several hundred, while its columns are painted.  The pictures are kept
    // per face, size, scale and position within a pixel (a quarter, with the
    // light hinting of most desktops): the small letters, most of every
    // word, are drawn at the four quarters, the rest once.  Drawn at the
    // window's resolution and pixel ratio.
    static const QString kSmallLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz -'");
    static const QString kOtherLetters = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:()&/!?\"\u2019"
        "\u00e0\u00e1\u00e2\u00e4\u00e7\u00e8\u00e9\u00ea\u00eb\u00ed\u00ee\u00ef\u00f1"
        "\u00f3\u00f4\u00f6\u00fa\u00fb\u00fc\u00df");
    // The letters go ten at a time over each other at the start of one
    // line of a small image, whatever the font's size: only their drawing
    // counts, not the picture.
    constexpr qsizetype kLettersAtOnce = 10;
    const qreal ratio = window->devicePixelRatioF();
    const int lineHeight = QFontMetrics(resolved, window).height() * 2;
    QImage scratch((QSizeF(lineHeight * 6, lineHeight) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull())
        return;
    scratch.setDevicePixelRatio(ratio);
    scratch.setDotsPerMeterX(qRound(window->logicalDpiX() / 0.0254));
    scratch.setDotsPerMeterY(qRound(window->logicalDpiY() / 0.0254));
    scratch.fill(Qt::white);
    QPainter painter(&scratch);
    painter.setPen(Qt::black);
    const qreal baseline = lineHeight * 0.6;
    const auto draw = [&painter, baseline](const QString &letters, qreal x) {
        for (qsizetype from = 0; from < letters.size(); from += kLettersAtOnce)
            painter.drawText(QPointF(x, baseline), letters.mid(from, kLettersAtOnce));
    };
    for (qsizetype at = 0; at < faces.size(); ++at) {
        painter.setFont(faces.at(at));
        draw(kOtherLetters, 2);
        // The captions' face needs no more than the letters once.
        const int quarters = at < levelFaces ? 4 : 1;
        // Quarters of a device pixel: at a pixel ratio of 2, eighths of the
        // window's.
        for (int quarter = 0; quarter < quarters; ++quarter)
            draw(kSmallLetters, 2 + quarter / (4.0 * ratio));
    }
}

bool WordItemDelegate::levelBold(int level)
{
    return level != 1 && level != 2;
}

bool WordItemDelegate::levelItalic(int level)
{
    return level == 1 || level == 2;
}

QSize WordItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The width is the view's business (the full row, or a third of it in
    // the wide view); only the fixed height matters here.
    return QSize(1, m_itemHeight);
}

void WordItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const bool rtl = opt.direction == Qt::RightToLeft;

    // The list draws the check box itself on its own background ...
    painter->save();
    painter->fillRect(opt.rect, opt.palette.brush(QPalette::Base));
    // The box stands at the start of the row whatever the text: placed
    // without the text, the style need not lay the text out for it, which
    // cost as much as drawing the text.
    QStyleOptionViewItem checkOpt = opt;
    checkOpt.text.clear();
    checkOpt.features &= ~QStyleOptionViewItem::HasDisplay;
    const QRect checkRect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &checkOpt, widget);
    checkOpt.text = opt.text;
    checkOpt.features = opt.features;
    checkOpt.rect = checkRect;
    checkOpt.state &= ~QStyle::State_HasFocus;
    checkOpt.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    // The box is drawn in light colours, like the items beside it, so that it
    // stands out under the dark appearances as well.  Every item of a list
    // gets the same palette: it is made once, not per item.
    if (!m_checkPalette || m_checkPaletteOf != opt.palette) {
        m_checkPaletteOf = opt.palette;
        m_checkPalette = checkBoxPalette(opt.palette);
        m_checkBoxes.clear();
    }
    checkOpt.palette = *m_checkPalette;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    constexpr QStyle::State kDrawnStates = QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange
                                           | QStyle::State_Enabled | QStyle::State_Sunken
                                           | QStyle::State_MouseOver | QStyle::State_Active;
    const quint64 key = (quint64(uint(checkOpt.state & kDrawnStates)) << 32)
                        | (quint64(qBound(0, qRound(ratio * 100), 2047)) << 21)
                        | (quint64(qBound(0, checkRect.width(), 1023)) << 11)
                        | (quint64(qBound(0, checkRect.height(), 1023)) << 1)
                        | quint64(checkOpt.direction == Qt::RightToLeft);
    auto box = m_checkBoxes.constFind(key);
    if (box == m_checkBoxes.constEnd()) {
        QPixmap picture((QSizeF(checkRect.size()) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter boxPainter(&picture);
        QStyleOptionViewItem at = checkOpt;
        at.rect = QRect(QPoint(0, 0), checkRect.size());
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &at, &boxPainter, widget);
        boxPainter.end();
        if (m_checkBoxes.size() > 64)
            m_checkBoxes.clear();
        box = m_checkBoxes.insert(key, picture);
    }
    painter->drawPixmap(checkRect.topLeft(), box.value());
    painter->restore();

    // ... and hands the text area to the drawing handler.
    QRect textRect = opt.rect;
    if (rtl)
        textRect.setRight(checkRect.left() - 3);
    else
        textRect.setLeft(checkRect.right() + 3);
    drawWordItem(painter, opt, index, textRect);

    // The current item of a focused list carries a frame, so that a
    // keyboard user sees where the focus is: dark with a light inner line,
    // which shows on every level's colours and under every appearance.
    if (opt.state & QStyle::State_HasFocus) {
        painter->save();
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(QColor(0, 0, 0), 2));
        painter->drawRect(QRectF(opt.rect).adjusted(1, 1, -1, -1));
        painter->setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 1));
        painter->drawRect(QRectF(opt.rect).adjusted(2.5, 2.5, -2.5, -2.5));
        painter->restore();
    }
}

namespace {
// Whether `text` is drawn the same from its left end as a single run, with no
// layout of lines and no reordering: every character a printable one of the
// Latin letters and signs (up to the end of Latin Extended-B), which the word
// font draws itself and which run left to right.  Anything else (right-to-left
// letters, marks that combine, line breaks, tabs, a soft hyphen, a script the
// font may take from another face) goes through the text layout.
bool isPlainLatinRun(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || u > 0x24F)
            return false;
    }
    return true;
}
} // namespace

void drawWordItem(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index, const QRect &rect)
{
    const int level = index.data(kWordLevelRole).toInt();
    painter->save();
    painter->setClipRect(rect);
    // Selected or not, the item keeps its level's colours.
    painter->fillRect(rect, WordItemDelegate::levelBackground(level));

    QFont font = option.font;
    font.setBold(WordItemDelegate::levelBold(level));
    font.setItalic(WordItemDelegate::levelItalic(level));
    painter->setFont(font);
    painter->setPen(WordItemDelegate::levelTextColor(level));

    const bool rtl = option.direction == Qt::RightToLeft;
    QRect textRect = rect;
    if (rtl)
        textRect.setRight(textRect.right() - 2);
    else
        textRect.setLeft(textRect.left() + 2);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->setLayoutDirection(option.direction);
    if (!rtl && isPlainLatinRun(text)) {
        // Most words: drawn from their baseline, one line vertically centred
        // as the layout would place it (the line's height is the face's
        // ascent and descent), without laying the text out in lines, which
        // cost as much again as shaping it.  The row's clip cuts a word too
        // long for the column.
        const QFontMetricsF metrics(font, painter->device());
        const qreal ascent = metrics.ascent();
        const qreal baseline = textRect.y() + (textRect.height() - (ascent + metrics.descent())) / 2 + ascent;
        painter->drawText(QPointF(textRect.x(), baseline), text);
    } else {
        // One line, vertically centred; QPainter takes "&" literally unless
        // told otherwise.
        const int flags = Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignAbsolute
                          | (rtl ? Qt::AlignRight : Qt::AlignLeft);
        painter->drawText(textRect, flags, text);
    }
    painter->restore();
}

// ---------------------------------------------------------------- view

int WordListView::defaultItemHeight()
{
    // Measured with the interface's default font, not the column font.
    return QFontMetrics(QApplication::font()).height() + 3;
}

WordListView::WordListView(QWidget *parent)
    : QListView(parent),
      m_model(new WordListModel(this)),
      m_delegate(new WordItemDelegate(defaultItemHeight(), this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setResizeMode(QListView::Adjust);
    setLayoutMode(QListView::SinglePass);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setMouseTracking(false);
    connect(m_model, &WordListModel::senseArrived, this, &WordListView::showArrivedSense);
}

void WordListView::showArrivedSense(const QString &word)
{
    if (!isVisible())
        return;
    const int row = itemUnderMouse();
    if (row < 0 || m_model->text(row) != word)
        return;
    const QModelIndex at = m_model->index(row);
    QToolTip::showText(QCursor::pos(), at.data(Qt::ToolTipRole).toString(), viewport(), visualRect(at));
}

int WordListView::itemAt(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return -1;
    // Only an item whose rectangle holds the point counts.
    return visualRect(index).contains(viewportPos) ? index.row() : -1;
}

int WordListView::itemUnderMouse() const
{
    return itemAt(viewport()->mapFromGlobal(QCursor::pos()));
}

void WordListView::setColumns(int columns)
{
    m_columns = columns < 1 ? 1 : columns;
    if (m_columns == 1) {
        setWrapping(false);
        setGridSize(QSize());
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        // Items run down the first column, then the next.
        setWrapping(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        updateGrid();
    }
    scheduleDelayedItemsLayout();
}

void WordListView::updateGrid()
{
    if (m_columns <= 1)
        return;
    const int width = qMax(1, viewport()->width() / m_columns);
    const QSize grid(width, itemHeight());
    if (gridSize() != grid)
        setGridSize(grid);
}

void WordListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    updateGrid();
}

bool WordListView::isMenuKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
}

void WordListView::openMenuAtCurrentItem()
{
    // A list without a menu hands the event on to its parents, this view
    // among them: it must not open the menu again.
    if (m_model->count() == 0 || m_openingMenu)
        return;
    m_openingMenu = true;
    const auto done = qScopeGuard([this] { m_openingMenu = false; });
    QModelIndex current = currentIndex();
    if (!current.isValid()) {
        current = m_model->index(0);
        setCurrentIndex(current);
    }
    scrollTo(current);
    // Delivered to the viewport as a right-click there would be, so that the
    // menu's owner reads the position in the coordinates it always gets.
    const QPoint at = visualRect(current).center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport(), &menuEvent);
}

bool WordListView::event(QEvent *event)
{
    // The Menu key arrives as a keyboard context-menu event at the caret
    // (for a list: somewhere near the current item, in the list's own
    // coordinates); Shift+F10 arrives as a key.  Both open the menu at the
    // current item.
    if (event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        openMenuAtCurrentItem();
        return true;
    }
    if (event->type() == QEvent::KeyPress && isMenuKey(static_cast<QKeyEvent *>(event))) {
        openMenuAtCurrentItem();
        return true;
    }
    return QListView::event(event);
}

void WordListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pointerPos = event->position().toPoint();
    QListView::mouseDoubleClickEvent(event);
    emit listDoubleClicked();
}

void WordListView::toggleAllChecked()
{
    m_tickedAllLast = !m_tickedAllLast;
    words()->setAllChecked(m_tickedAllLast);
}
