/*
 * Holds a page's content as three text documents (header, body and footer) with one style table,
 * one page setup and one set of pictures between them. The insert methods write style numbers and
 * item data into character formats as properties; ItemWalker reads them back as items, and the
 * convert and restyle methods rebuild formats from the style table while carrying the item data
 * over. Edits of the body go to the page layout through the connections made in connectArea.
 * applyLayoutSize works out the body rectangle again whenever the setup or the size of header or
 * footer changes.
 */
#include "pageeditor/model/pagedocument.h"

#include "pageeditor/model/blocklayout.h"
#include "pageeditor/model/checkboxobject.h"
#include "pageeditor/model/emptyitemobject.h"
#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/itemwalker.h"
#include "pageeditor/model/layoutdevice.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/model/textblocks.h"
#include "pageeditor/model/textsanitizer.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QUrl>
#include <QBuffer>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>

namespace {
// Properties of a run that belong to the item, not to its style.
const int itemProperties[] = {ItemProperty::Tag,          ItemProperty::Hint,       ItemProperty::PictureName,
                              ItemProperty::PictureAlign, ItemProperty::PictureKey, ItemProperty::Checked,
                              QTextFormat::ObjectType,    QTextFormat::ImageName,   QTextFormat::ImageWidth,
                              QTextFormat::ImageHeight};

// Middle and AbsoluteMiddle give the same Qt alignment, so the exact choice cannot be read back
// from it; insertPicture stores it as a property of its own.
QTextCharFormat::VerticalAlignment toQt(PictureAlign align)
{
    switch (align) {
    case PictureAlign::Baseline: return QTextCharFormat::AlignBaseline;
    case PictureAlign::Middle: return QTextCharFormat::AlignMiddle;
    case PictureAlign::AbsoluteTop: return QTextCharFormat::AlignTop;
    case PictureAlign::AbsoluteBottom: return QTextCharFormat::AlignBottom;
    case PictureAlign::AbsoluteMiddle: return QTextCharFormat::AlignMiddle;
    }
    return QTextCharFormat::AlignBaseline;
}

// Places nothing: the layout of an area that is only read (PageDocument::Unlaid).
class NoLayout : public QAbstractTextDocumentLayout
{
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter *, const PaintContext &) override {}
    int hitTest(const QPointF &, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 0; }
    QSizeF documentSize() const override { return QSizeF(); }
    QRectF frameBoundingRect(QTextFrame *) const override { return QRectF(); }
    QRectF blockBoundingRect(const QTextBlock &) const override { return QRectF(); }

protected:
    // Edits change the text without starting any layout work.
    void documentChanged(int, int, int) override {}
};
}

PageDocument::PageDocument(QObject *parent) : PageDocument(true, parent)
{
}

PageDocument::PageDocument(Unlaid, QObject *parent) : PageDocument(false, parent)
{
}

PageDocument::PageDocument(bool laid, QObject *parent)
    : QObject(parent), m_styles(std::make_unique<StyleTable>()), m_header(std::make_unique<QTextDocument>()),
      m_body(std::make_unique<QTextDocument>()), m_footer(std::make_unique<QTextDocument>())
{
    // Must be set before configureArea, which picks the layout class by it, and before clear,
    // which reaches chooseLayout.
    m_laid = laid;
    for (QTextDocument *doc : {m_header.get(), m_body.get(), m_footer.get()}) {
        configureArea(doc);
        connectArea(doc);
    }
    connect(m_styles.get(), &StyleTable::textStyleChanged, this, &PageDocument::restyle);
    connect(m_styles.get(), &StyleTable::paragraphStyleChanged, this, &PageDocument::reparagraph);
    applyLayoutSize();
    clear();
}

PageDocument::~PageDocument() = default;

void PageDocument::configureArea(QTextDocument *doc)
{
    // Qt's default margin would shift the text inside the body rectangle, which already accounts
    // for the page margins.
    doc->setDocumentMargin(0);
    doc->setUndoRedoEnabled(true);
    if (m_laid)
        doc->setDocumentLayout(new BlockLayout(doc));
    else
        doc->setDocumentLayout(new NoLayout(doc));
    setUpLayout(doc);
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(m_wrapAnywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Paragraphs run left to right. Left to decide, Qt reads every paragraph's text for its
    // direction each time a keystroke moves the paragraphs after it.
    option.setTextDirection(Qt::LeftToRight);
    doc->setDefaultTextOption(option);
    QFont font(m_styles->textStyle(0).fontName);
    font.setPointSizeF(m_styles->textStyle(0).sizePt);
    doc->setDefaultFont(font);
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it)
        doc->addResource(QTextDocument::ImageResource, QUrl(it.key()), it->image);
}

// Paint device and object handlers belong to the layout object, not to the document, so this has
// to run again after each change of layout. Without the handlers Qt has nothing that measures or
// draws check boxes and empty items.
void PageDocument::setUpLayout(QTextDocument *doc)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    layout->setPaintDevice(layoutDevice());
    layout->registerHandler(ItemProperty::CheckBoxObject, CheckBoxObject::instance());
    layout->registerHandler(ItemProperty::EmptyItemObject, EmptyItemObject::instance());
}

// The body is left out because its height has no part in the body rectangle; a taller header or
// footer does push the body's edges.
void PageDocument::connectLayout(QTextDocument *doc)
{
    if (doc != m_body.get())
        connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                &PageDocument::followHeaderAndFooter);
}

// Changes between BlockLayout and Qt's own layout when the present one does not suit the content,
// in either direction. An area made without layout keeps its NoLayout.
void PageDocument::chooseLayout(QTextDocument *doc)
{
    if (!m_laid)
        return;
    const bool own = qobject_cast<BlockLayout *>(doc->documentLayout()) != nullptr;
    if (m_switchingLayout || own == BlockLayout::handles(doc))
        return;
    // Keeps the contentsChanged handler and this method from starting a second change while the
    // new layout is being set up.
    m_switchingLayout = true;
    disconnect(doc->documentLayout(), nullptr, this, nullptr);
    // With a null layout the document makes Qt's standard one on the next call of documentLayout,
    // which setUpLayout does at once.
    doc->setDocumentLayout(own ? nullptr : new BlockLayout(doc));
    setUpLayout(doc);
    connectLayout(doc);
    // Lays the area out again against the layout device.
    doc->setDefaultTextOption(doc->defaultTextOption());
    m_switchingLayout = false;
}

// The handlers hold the document's pointer and this object, so an area that changes owner must be
// disconnected and connected again, as takeContent does. `doc` is compared with m_body when the
// signal comes.
void PageDocument::connectArea(QTextDocument *doc)
{
    connect(doc, &QTextDocument::contentsChange, this, [this, doc](int from, int removed, int added) {
        if (doc == m_body.get()) {
            // The page layout hears of the edit first, so whoever asks for pages on bodyChanged
            // does not get them from before the edit.
            m_pageLayout.contentsChanged(from, removed, added);
            emit bodyChanged(from, removed, added);
        }
    });
    // Emitted once the layout has followed the edit: content it does not lay out goes to Qt's.
    connect(doc, &QTextDocument::contentsChanged, this, [this, doc] {
        if (m_switchingLayout)
            return;
        const auto *own = qobject_cast<const BlockLayout *>(doc->documentLayout());
        if (own && !own->supported())
            chooseLayout(doc);
    });
    connectLayout(doc);
    connect(doc, &QTextDocument::modificationChanged, this, [this](bool) {
        if (!m_settingModified)
            emit modificationChanged(isModified());
    });
    // Connected after the handler that may change the layout. Qt calls slots in the order of
    // connection, so listeners of contentChanged find the layout already chosen.
    connect(doc, &QTextDocument::contentsChanged, this, &PageDocument::contentChanged);
}

QTextDocument *PageDocument::area(EditorArea area) const
{
    switch (area) {
    case EditorArea::Header: return m_header.get();
    case EditorArea::Body: return m_body.get();
    case EditorArea::Footer: return m_footer.get();
    }
    return m_body.get();
}

// Whatever is neither header nor footer counts as the body, including a document that is not one
// of this object's areas.
EditorArea PageDocument::areaOf(const QTextDocument *doc) const
{
    if (doc == m_header.get())
        return EditorArea::Header;
    if (doc == m_footer.get())
        return EditorArea::Footer;
    return EditorArea::Body;
}

// Works out the body rectangle from margins, header and footer, then passes width and height on.
// The body starts at the top margin or below the header, whichever is lower: with a margin of 96
// and a header starting at 48, a header 30 high ends at 78 and the top stays 96, while one 60 high
// moves it to 108. The footer limits the bottom in the same way.
void PageDocument::applyLayoutSize()
{
    const PageSetup &s = m_setup;
    const QSizeF page = s.pageSizePixels();
    const double width = s.bodySizePixels().width();
    double top = PageSetup::mmToPixels(s.topMm);
    double bottom = page.height() - PageSetup::mmToPixels(s.bottomMm);
    if (!m_header->isEmpty())
        top = qMax(top, PageSetup::mmToPixels(s.headerMm) + m_header->size().height());
    if (!m_footer->isEmpty())
        bottom = qMin(bottom, page.height() - PageSetup::mmToPixels(s.footerMm) - m_footer->size().height());
    // A tall header and footer may leave too little room or even a negative height. The body then
    // keeps one line of style 0: with 5 pixels left and a line of 20, the height is 20. A body
    // that is smaller than a line by its margins keeps that smaller height.
    const double height = qMax(bottom - top, qMin(minimumBodyPixels(), s.bodySizePixels().height()));
    m_bodyRect = QRectF(PageSetup::mmToPixels(s.leftMm), top, width, height);
    bool rewrapped = false;
    for (QTextDocument *doc : {m_header.get(), m_body.get(), m_footer.get()}) {
        // Setting a width makes the area lay itself out again, so an unchanged width is passed
        // over.
        if (doc->textWidth() != width) {
            doc->setTextWidth(width);
            rewrapped = true;
        }
    }
    m_pageLayout.setBodyHeight(height);
    // New line widths move every line: the pages are broken again even when the height stays (A4
    // landscape and A5 portrait are both 210 mm high).
    if (rewrapped)
        m_pageLayout.invalidate();
}

// Runs whenever the header or footer reports a new size. The signal is held back when the body
// rectangle comes out the same, for instance while the header still fits above the top margin.
void PageDocument::followHeaderAndFooter()
{
    const QRectF before = m_bodyRect;
    applyLayoutSize();
    if (m_bodyRect != before)
        emit pageSetupChanged();
}

double PageDocument::minimumBodyPixels() const
{
    QFont font(m_styles->textStyle(0).fontName);
    font.setPointSizeF(m_styles->textStyle(0).sizePt);
    return QFontMetricsF(font, layoutDevice()).height();
}

QRectF PageDocument::bodyRect() const
{
    return m_bodyRect;
}

// Refuses a setup whose margins leave less than one line of style 0 in either direction, and then
// changes nothing; `error` may be null. A setup equal to the present one succeeds without a
// signal.
bool PageDocument::setPageSetup(const PageSetup &wanted, QString *error)
{
    // Kept within what the stream carries, so a saved record always loads again.
    const PageSetup setup = wanted.bounded();
    const QSizeF body = QSizeF(PageSetup::mmToPixels(setup.widthMm - setup.leftMm - setup.rightMm),
                               PageSetup::mmToPixels(setup.heightMm - setup.topMm - setup.bottomMm));
    // Judged by the margins alone. What header and footer take away is settled later by
    // applyLayoutSize, which keeps a least height.
    const double least = minimumBodyPixels();
    if (body.width() < least || body.height() < least) {
        if (error)
            *error = QStringLiteral("页边距太大，页面上没有正文的位置");
        return false;
    }
    if (setup == m_setup)
        return true;
    m_setup = setup;
    applyLayoutSize();
    emit pageSetupChanged();
    return true;
}

void PageDocument::setBackground(const QColor &color)
{
    m_background = color;
    emit pageSetupChanged();
}

void PageDocument::setWrapAnywhere(bool anywhere)
{
    m_wrapAnywhere = anywhere;
    for (QTextDocument *doc : {m_header.get(), m_body.get(), m_footer.get()}) {
        QTextOption option = doc->defaultTextOption();
        option.setWrapMode(anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc->setDefaultTextOption(option);
    }
    // The wrap mode moves line ends while the width stays, so applyLayoutSize would not see a
    // reason to break the pages again.
    m_pageLayout.invalidate();
    emit pageSetupChanged();
}

int PageDocument::pageCount() const
{
    return m_pageLayout.pageCount(m_body.get());
}

bool PageDocument::isModified() const
{
    return m_header->isModified() || m_body->isModified() || m_footer->isModified();
}

// Each area reports its own change, and in between some areas are still in the old state. The flag
// silences these reports, and one signal follows if the combined state really changed.
void PageDocument::setModified(bool modified)
{
    const bool before = isModified();
    m_settingModified = true;
    m_header->setModified(modified);
    m_body->setModified(modified);
    m_footer->setModified(modified);
    m_settingModified = false;
    if (before != isModified())
        emit modificationChanged(isModified());
}

void PageDocument::reformat()
{
    // Every area's layout follows each of its edits: laying a loaded record out a second
    // time would double its load. What is left to do is finishing a layout still in progress
    // and breaking the pages again.
    for (QTextDocument *doc : {m_header.get(), m_body.get(), m_footer.get()})
        doc->documentLayout()->documentSize();
    m_pageLayout.invalidate();
}

// Empties the areas and the picture store but keeps styles, page setup and m_nextPicture, so
// addPicture does not hand out a number it has used before.
void PageDocument::clear()
{
    for (QTextDocument *doc : {m_header.get(), m_body.get(), m_footer.get()}) {
        doc->clear();
        // With the old content gone, an area that had gone over to Qt's layout can return to
        // BlockLayout.
        chooseLayout(doc);
        QTextCursor c(doc);
        c.setBlockFormat(m_styles->blockFormat(0));
        c.setBlockCharFormat(runFormat(0));
        // Comes after the formatting, which would otherwise be left as a step the user could undo.
        doc->clearUndoRedoStacks();
    }
    m_pictures.clear();
    setModified(false);
    emit contentReset();
}

// Walks the whole area and builds a new list on each call, so the cost grows with the content.
// itemAt avoids this when it needs just one item.
QVector<DocumentItem> PageDocument::items(EditorArea which) const
{
    QTextDocument *doc = area(which);
    return ItemWalker::walk(const_cast<PageDocument *>(this), doc, doc->rootFrame()->begin());
}

// Gives the item's index, or -1 with `offset` untouched when no item holds the position. With runs
// at 10 to 13 and 13 to 15, position 13 gives the first run and offset 3. A table counts as one
// item, with offset 0 for a position in it or at its borders.
int PageDocument::itemIndexAt(QTextDocument *doc, int position, int *offset) const
{
    const QVector<DocumentItem> list = items(areaOf(doc));
    int candidate = -1;
    for (int i = 0; i < list.size(); ++i) {
        const DocumentItem &item = list.at(i);
        if (item.isTable()) {
            if (position >= item.table()->firstPosition() - 1 && position <= item.table()->lastPosition() + 1) {
                if (offset)
                    *offset = 0;
                return i;
            }
            continue;
        }
        const int start = item.position();
        if (position >= start && position <= start + item.length()) {
            candidate = i;
            if (offset)
                *offset = position - start;
            // The caret between two runs belongs to the run before it, as typing there extends it.
            if (position > start || item.length() == 0)
                return i;
            if (i > 0 && !item.startsParagraph() && !list.at(i - 1).isTable()) {
                if (offset)
                    *offset = list.at(i - 1).length();
                return i - 1;
            }
            return i;
        }
    }
    return candidate;
}

// Gives the item at a position, looking into table cells, which itemIndexAt does not. The result
// is a default item when the cell or block has none.
DocumentItem PageDocument::itemAt(QTextDocument *doc, int position) const
{
    // Inside a table: the item of the cell that holds the position.
    QTextCursor c(doc);
    c.setPosition(qBound(0, position, doc->characterCount() - 1));
    if (QTextTable *table = c.currentTable()) {
        const QTextTableCell cell = table->cellAt(c);
        QVector<DocumentItem> cellList = ItemWalker::walk(const_cast<PageDocument *>(this), doc, cell.begin());
        // Searched from the back, with a run's start left to the run before it: for runs at 10 and
        // 13, position 13 fails on the second and matches the first. A run that begins a paragraph
        // keeps its start.
        for (int i = cellList.size() - 1; i >= 0; --i) {
            const DocumentItem &item = cellList.at(i);
            if (item.isTable() && position >= item.table()->firstPosition() && position <= item.table()->lastPosition())
                return itemAt(doc, position);
            if (!item.isTable() && position >= item.position() && position <= item.position() + item.length()
                && (position > item.position() || item.startsParagraph() || i == 0))
                return item;
        }
        return cellList.isEmpty() ? DocumentItem() : cellList.first();
    }
    // Outside tables only the position's own block needs walking.
    const QTextBlock block = doc->findBlock(position);
    QVector<DocumentItem> list;
    ItemWalker::appendBlock(const_cast<PageDocument *>(this), doc, block, list);
    // The start of a run is not matched, so it falls to the run before. At the very start of the
    // block nothing matches and the first item is returned below.
    for (int i = 0; i < list.size(); ++i) {
        const DocumentItem &item = list.at(i);
        const int start = item.position();
        if (position > start && position <= start + item.length())
            return item;
    }
    return list.isEmpty() ? DocumentItem() : list.first();
}

// Empty tags and hints are left out of the format altogether, so hasProperty tells later whether a
// run carries one.
QTextCharFormat PageDocument::runFormat(int styleNo, const QString &tag, const QString &hint) const
{
    QTextCharFormat f = m_styles->charFormat(styleNo);
    if (!tag.isEmpty())
        f.setProperty(ItemProperty::Tag, tag);
    if (!hint.isEmpty())
        f.setProperty(ItemProperty::Hint, hint);
    return f;
}

// Inserts text that may span paragraphs, as one step for undo. Line ends are first reduced to a
// single line feed: "a\r\nb" becomes two lines, and an empty line between two line feeds becomes
// an empty paragraph.
void PageDocument::insertText(QTextCursor &cursor, const QString &text, int styleNo, const QString &tag,
                              const QString &hint)
{
    QString clean = TextSanitizer::clean(text);
    clean.remove(QLatin1Char('\r'));
    clean.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QTextCharFormat f = runFormat(styleNo, tag, hint);
    cursor.beginEditBlock();
    const QStringList lines = clean.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            insertParagraph(cursor, styleNo);
        if (!lines.at(i).isEmpty())
            cursor.insertText(lines.at(i), f);
    }
    cursor.endEditBlock();
}

// One protected character in the range is enough. Either kind of protection counts, since an edit
// of a selection may both change and remove text.
bool PageDocument::rangeIsProtected(const QTextCursor &range) const
{
    QTextDocument *doc = range.document();
    for (QTextBlock b = doc->findBlock(range.selectionStart()); b.isValid() && b.position() <= range.selectionEnd();
         b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Runs that merely touch the selection do not count: for a selection from 5 to 8, a
            // run starting at 8 is passed over.
            if (f.position() >= range.selectionEnd() || f.position() + f.length() <= range.selectionStart())
                continue;
            const TextStyle &s = m_styles->textStyle(f.charFormat().intProperty(ItemProperty::StyleNo));
            if (s.protectModify || s.protectDelete)
                return true;
        }
    }
    return false;
}

// Typing is refused just inside a protected stretch, that is, when the characters on both sides
// have the same style and it forbids changes. At the start or end of a paragraph, and between two
// different styles, it is allowed.
bool PageDocument::insertionIsProtected(const QTextCursor &at) const
{
    if (at.atBlockStart() || at.atBlockEnd())
        return false;
    QTextCursor after = at;
    after.movePosition(QTextCursor::NextCharacter);
    // Qt gives a cursor the format of the character before it, so moving the copy on by one
    // character reads the format of the one after.
    const int before = at.charFormat().intProperty(ItemProperty::StyleNo);
    const int next = after.charFormat().intProperty(ItemProperty::StyleNo);
    return before == next && m_styles->textStyle(before).protectModify;
}

bool PageDocument::editIsProtected(const QTextCursor &cursor) const
{
    return cursor.hasSelection() ? rangeIsProtected(cursor) : insertionIsProtected(cursor);
}

void PageDocument::insertParagraph(QTextCursor &cursor, int styleNo)
{
    // The new paragraph continues the style and indents, not a page break or a rule before it.
    QTextBlockFormat f = cursor.blockFormat();
    f.clearProperty(QTextFormat::PageBreakPolicy);
    f.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    f.clearProperty(ItemProperty::Ruler);
    // The block's character format takes the style too, so the paragraph has it even while it is
    // empty.
    cursor.insertBlock(f, runFormat(styleNo));
}

namespace {
// Fits a size into a square of MaxShownSide, keeping its proportions. The lower bound is for very
// thin pictures: if the side were 1000, a picture of 5000 by 2 would scale to 1000 by 0 and is
// held at 1000 by 1.
QSize shownSize(const QSize &size)
{
    if (size.width() <= PageDocument::MaxShownSide && size.height() <= PageDocument::MaxShownSide)
        return size;
    return size.scaled(PageDocument::MaxShownSide, PageDocument::MaxShownSide, Qt::KeepAspectRatio)
        .expandedTo(QSize(1, 1));
}

// Decodes at most `limit` pixels a side (JPEG decodes scaled directly), giving the full size too.
QImage decodePicture(const QByteArray &data, const QString &format, QSize *fullSize, int limit)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format.toLatin1());
    // The given format name may not match the data. An empty format lets the reader find it out
    // from the content.
    if (!reader.canRead()) {
        buffer.seek(0);
        reader.setFormat(QByteArray());
        reader.setDevice(&buffer);
    }
    const QSize declared = reader.size();
    // Asking for the smaller size before reading lets the reader avoid building the full image. A
    // limit of 0 reads the picture as it is.
    if (declared.isValid() && limit > 0)
        reader.setScaledSize(shownSize(declared));
    QImage image = reader.read();
    // A second try without a format or a scaled size; its result may be large and is reduced
    // further down.
    if (image.isNull()) {
        buffer.seek(0);
        QImageReader guess(&buffer);
        image = guess.read();
    }
    // Data that cannot be read gives a grey square of 16 by 16, so callers get an image in any
    // case and `fullSize` matches it.
    if (image.isNull()) {
        image = QImage(16, 16, QImage::Format_RGB32);
        image.fill(Qt::lightGray);
        *fullSize = image.size();
        return image;
    }
    *fullSize = declared.isValid() ? declared : image.size();
    if (limit > 0 && shownSize(image.size()) != image.size())
        image = image.scaled(shownSize(image.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
}

// A picture small enough to be shown whole is returned as stored. A reduced one is decoded from
// its data anew on each call, so keep the result rather than asking repeatedly.
QImage PageDocument::Picture::fullImage() const
{
    if (image.size() == size)
        return image;
    QSize full;
    return decodePicture(data, format, &full, 0);
}

// Finds the size without decoding the pixels where the format allows it. The size is invalid when
// neither the named format nor the content gives one.
QSize PageDocument::pictureSize(const QByteArray &data, const QString &format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format.toLatin1());
    QSize size = reader.size();
    if (!size.isValid()) {
        buffer.seek(0);
        QImageReader guess(&buffer);
        size = guess.size();
    }
    return size;
}

// Puts a picture back under the key it had. The key must be written just as addPicture writes it:
// "pic:7" is taken, while "pic:007", "pic:0" and a key already in use are refused.
bool PageDocument::restorePicture(const QString &key, const QByteArray &data, const QString &format)
{
    bool ok = false;
    const int n = key.startsWith(QLatin1String("pic:")) ? key.mid(4).toInt(&ok) : 0;
    if (!ok || n <= 0 || n > 10000000 || m_pictures.contains(key) || key != QStringLiteral("pic:%1").arg(n))
        return false;
    Picture p;
    p.data = data;
    p.format = format;
    p.image = decodePicture(data, format, &p.size, MaxShownSide);
    m_pictures.insert(key, p);
    // Keeps later numbers clear of restored ones: after "pic:12", addPicture gives "pic:13" or
    // higher. The upper bound on the number also keeps this sum from overflowing.
    m_nextPicture = qMax(m_nextPicture, n + 1);
    addPictureResource(key);
    return true;
}

// Makes a new entry on each call, even for data that is already stored. Data that cannot be
// decoded gets a key too and shows as the grey square.
QString PageDocument::addPicture(const QByteArray &data, const QString &format)
{
    Picture p;
    p.data = data;
    p.format = format.toUpper();
    p.image = decodePicture(data, format, &p.size, MaxShownSide);
    const QString key = QStringLiteral("pic:%1").arg(m_nextPicture++);
    m_pictures.insert(key, p);
    addPictureResource(key);
    return key;
}

QString PageDocument::addPicture(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    Picture p;
    p.data = bytes;
    p.format = QStringLiteral("PNG");
    // The full size is noted here because the image kept for showing may be smaller; fullImage
    // compares the two.
    p.size = image.size();
    p.image = shownSize(image.size()) == image.size()
                  ? image
                  : image.scaled(shownSize(image.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString key = QStringLiteral("pic:%1").arg(m_nextPicture++);
    m_pictures.insert(key, p);
    addPictureResource(key);
    return key;
}

// Expects the picture to be in m_pictures already. A document looks up images among its own
// resources, and the picture may be placed in any of the three areas, so each gets it.
void PageDocument::addPictureResource(const QString &key)
{
    const QImage &image = m_pictures.value(key).image;
    for (QTextDocument *doc : {m_header.get(), m_body.get(), m_footer.get()})
        doc->addResource(QTextDocument::ImageResource, QUrl(key), image);
}

// The pointer leads into m_pictures. Use it before pictures are added, cleared or swapped.
const PageDocument::Picture *PageDocument::picture(const QString &key) const
{
    auto it = m_pictures.constFind(key);
    return it == m_pictures.cend() ? nullptr : &it.value();
}

// Sorted by number, not as text, which would put "pic:10" before "pic:9".
QStringList PageDocument::pictureKeys() const
{
    QStringList keys = m_pictures.keys();
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        return a.mid(4).toInt() < b.mid(4).toInt();
    });
    return keys;
}

// An unknown key inserts nothing. The style is merged in first so that the picture's own
// properties, set after it, win.
void PageDocument::insertPicture(QTextCursor &cursor, const QString &key, const QString &name, PictureAlign align,
                                 const QString &tag)
{
    const Picture *p = picture(key);
    if (!p)
        return;
    QTextImageFormat f;
    f.merge(m_styles->charFormat(0));
    f.setObjectType(QTextFormat::ImageObject);
    f.setName(key);
    // The format states the picture's full size, so its place in the line does not shrink with the
    // reduced image kept as the resource.
    f.setWidth(p->size.width());
    f.setHeight(p->size.height());
    f.setVerticalAlignment(toQt(align));
    f.setProperty(ItemProperty::PictureKey, key);
    f.setProperty(ItemProperty::PictureAlign, static_cast<int>(align));
    if (!name.isEmpty())
        f.setProperty(ItemProperty::PictureName, name);
    if (!tag.isEmpty())
        f.setProperty(ItemProperty::Tag, tag);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

// The item is a single placeholder character. Its object type leads the layout to the handler
// registered in setUpLayout, and its style, tag and hint are carried in the format.
void PageDocument::insertEmptyItem(QTextCursor &cursor, int styleNo, const QString &tag, const QString &hint)
{
    QTextCharFormat f = runFormat(styleNo, tag, hint);
    f.setObjectType(ItemProperty::EmptyItemObject);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

void PageDocument::insertCheckBox(QTextCursor &cursor, bool checked, const QString &tag)
{
    QTextCharFormat f = m_styles->charFormat(0);
    f.setObjectType(ItemProperty::CheckBoxObject);
    f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    f.setProperty(ItemProperty::Checked, checked);
    if (!tag.isEmpty())
        f.setProperty(ItemProperty::Tag, tag);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

// A count of zero or less is taken as one. The columns get equal shares of the width, 25 percent
// each for four columns.
QTextTable *PageDocument::insertTable(QTextCursor &cursor, int rows, int columns)
{
    QTextTableFormat f;
    f.setBorder(1);
    f.setBorderCollapse(true);
    f.setBorderBrush(Qt::black);
    f.setCellPadding(2);
    f.setCellSpacing(0);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // Columns share the body width as they are, whatever is typed into them.
    const int cols = qMax(1, columns);
    f.setColumnWidthConstraints(QVector<QTextLength>(cols, QTextLength(QTextLength::PercentageLength, 100.0 / cols)));
    cursor.beginEditBlock();
    QTextTable *table = cursor.insertTable(qMax(1, rows), cols, f);
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            QTextCursor cell = table->cellAt(r, c).firstCursorPosition();
            cell.setBlockFormat(m_styles->blockFormat(0));
        }
    cursor.endEditBlock();
    return table;
}

// The rule is an empty paragraph with a ruler property, followed by a plain paragraph to type on
// in. With the cursor between "ab" and "cd", the first new block takes "cd" along and the second
// moves it on, which leaves the rule alone between them.
void PageDocument::insertHorizontalLine(QTextCursor &cursor)
{
    cursor.beginEditBlock();
    QTextBlockFormat line = m_styles->blockFormat(0);
    line.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    line.setProperty(ItemProperty::Ruler, true);
    // A block's length counts its separator, so 1 means an empty paragraph, which becomes the rule
    // itself instead of leaving a blank line above it.
    if (cursor.block().length() > 1)
        cursor.insertBlock(line, runFormat(0));
    else
        cursor.setBlockFormat(line);
    cursor.insertBlock(m_styles->blockFormat(0), runFormat(0));
    cursor.endEditBlock();
}

// Gives each run in the selection the style that `convert` returns for its present one, so one
// call can treat several styles differently.
void PageDocument::convertTextStyles(QTextCursor &cursor, const std::function<int(int)> &convert)
{
    if (!cursor.hasSelection()) {
        // Without a selection this sets the format for what is typed next. Tag and hint are not
        // carried over.
        QTextCharFormat f = cursor.charFormat();
        const int to = convert(f.intProperty(ItemProperty::StyleNo));
        cursor.setCharFormat(runFormat(to));
        return;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextDocument *doc = cursor.document();
    struct Run { int from, to; QTextCharFormat format; };
    // The runs are collected before any is changed, because setting a format splits and joins
    // fragments under the iterator.
    QVector<Run> runs;
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Cuts the fragment to the selection: 3 to 8 with a selection from 5 to 12 gives 5 to
            // 8.
            const int from = qMax(start, frag.position());
            const int to = qMin(end, frag.position() + frag.length());
            if (from < to)
                runs.push_back({from, to, frag.charFormat()});
        }
    }
    cursor.beginEditBlock();
    for (const Run &run : runs) {
        const int styleNo = convert(run.format.intProperty(ItemProperty::StyleNo));
        QTextCharFormat f = runFormat(styleNo);
        // setCharFormat replaces the whole format, so what makes the run a picture, a check box or
        // a tagged item has to be put back. A new property of this kind must join itemProperties,
        // or it is lost with the next change of style.
        for (int p : itemProperties)
            if (run.format.hasProperty(p))
                f.setProperty(p, run.format.property(p));
        if (run.format.isImageFormat())
            f.setVerticalAlignment(run.format.verticalAlignment());
        if (run.format.objectType() == ItemProperty::CheckBoxObject)
            f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        QTextCursor c(doc);
        c.setPosition(run.from);
        c.setPosition(run.to, QTextCursor::KeepAnchor);
        c.setCharFormat(f);
    }
    cursor.endEditBlock();
}

void PageDocument::applyTextStyle(QTextCursor &cursor, int styleNo)
{
    convertTextStyles(cursor, [styleNo](int) { return styleNo; });
}

// Works on whole paragraphs, even where the selection covers a part of one or just reaches the
// start of the last.
void PageDocument::convertParagraphStyles(QTextCursor &cursor, const std::function<int(int)> &convert)
{
    QTextDocument *doc = cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    cursor.beginEditBlock();
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        const QTextBlockFormat old = b.blockFormat();
        QTextBlockFormat f = m_styles->blockFormat(convert(old.intProperty(ItemProperty::ParagraphNo)));
        // These belong to the paragraph itself and not to its style. The object index, for one,
        // ties it to its list; without it the paragraph would drop out.
        for (int p : {int(QTextFormat::ObjectIndex), int(ItemProperty::Ruler), int(QTextFormat::PageBreakPolicy),
                      int(QTextFormat::BlockTrailingHorizontalRulerWidth), int(QTextFormat::BlockIndent),
                      int(QTextFormat::BlockNonBreakableLines)})
            if (old.hasProperty(p))
                f.setProperty(p, old.property(p));
        QTextCursor c(b);
        c.setBlockFormat(f);
    }
    cursor.endEditBlock();
}

void PageDocument::applyParagraphStyle(QTextCursor &cursor, int paraNo)
{
    convertParagraphStyles(cursor, [paraNo](int) { return paraNo; });
}

// Applies a changed text style again to the runs that use it. Formatting marks the areas as
// modified, so a document that was unmodified before is set back at the end.
void PageDocument::restyle(int styleNo)
{
    const bool wasModified = isModified();
    for (QTextDocument *doc : {m_header.get(), m_body.get(), m_footer.get()}) {
        QTextCursor all(doc);
        all.beginEditBlock();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            QVector<QPair<int, int>> ranges;
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().intProperty(ItemProperty::StyleNo) == styleNo)
                    ranges.push_back({it.fragment().position(), it.fragment().position() + it.fragment().length()});
            for (const auto &r : ranges) {
                QTextCursor c(doc);
                c.setPosition(r.first);
                c.setPosition(r.second, QTextCursor::KeepAnchor);
                applyTextStyle(c, styleNo);
            }
            // An empty paragraph has no fragments and shows its style through the block's
            // character format. The first block of a cell is left alone because Qt keeps the
            // cell's own format there.
            if (b.charFormat().intProperty(ItemProperty::StyleNo) == styleNo && !startsTableCell(b)) {
                QTextCursor c(b);
                c.setBlockCharFormat(runFormat(styleNo));
            }
        }
        all.endEditBlock();
    }
    if (!wasModified)
        setModified(false);
}

// Applies a changed paragraph style again to the paragraphs that use it, leaving an unmodified
// document unmodified.
void PageDocument::reparagraph(int paraNo)
{
    const bool wasModified = isModified();
    for (QTextDocument *doc : {m_header.get(), m_body.get(), m_footer.get()}) {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (b.blockFormat().intProperty(ItemProperty::ParagraphNo) != paraNo)
                continue;
            // A cursor without a selection covers just this paragraph. Its format changes but no
            // block is added or removed, so the loop can go on from it.
            QTextCursor c(b);
            applyParagraphStyle(c, paraNo);
        }
    }
    if (!wasModified)
        setModified(false);
}

void PageDocument::restyleAll()
{
    for (int i = 0; i < m_styles->textStyleCount(); ++i)
        restyle(i);
}

// Exchanges areas and pictures with `other` and copies its styles and settings. The former areas
// live on in `other`, so pointers to them last no longer than it does, and users of the old
// documents have to fetch the new ones on contentReset.
void PageDocument::takeContent(PageDocument &other)
{
    for (QTextDocument *doc : {m_header.get(), m_body.get(), m_footer.get(), other.m_header.get(),
                               other.m_body.get(), other.m_footer.get()}) {
        // Done before the swap, as the connections are bound to the documents and would keep
        // reporting to the former owner.
        disconnect(doc, nullptr, this, nullptr);
        disconnect(doc, nullptr, &other, nullptr);
        disconnect(doc->documentLayout(), nullptr, this, nullptr);
        disconnect(doc->documentLayout(), nullptr, &other, nullptr);
    }
    std::swap(m_header, other.m_header);
    std::swap(m_body, other.m_body);
    std::swap(m_footer, other.m_footer);
    std::swap(m_pictures, other.m_pictures);
    std::swap(m_nextPicture, other.m_nextPicture);
    {
        // The new content is already formatted with these styles. Without the blocker, signals
        // from the style table could start restyle and reparagraph over all of it.
        const QSignalBlocker block(m_styles.get());
        m_styles->assign(*other.m_styles);
    }
    m_setup = other.m_setup;
    m_background = other.m_background;
    m_wrapAnywhere = other.m_wrapAnywhere;
    // The areas keep their layout: they were set up alike, so nothing needs laying out again.
    for (QTextDocument *doc : {m_header.get(), m_body.get(), m_footer.get()})
        connectArea(doc);
    for (QTextDocument *doc : {other.m_header.get(), other.m_body.get(), other.m_footer.get()})
        other.connectArea(doc);
    // The new areas may come with another text width, and the header and footer are different
    // ones, so the body rectangle is worked out afresh.
    applyLayoutSize();
    m_pageLayout.invalidate();
    other.m_pageLayout.invalidate();
    setModified(false);
    emit contentReset();
    emit pageSetupChanged();
}

// Copies the body of `other` to the cursor, translating style numbers and picture keys into this
// document's. The translation is written into the body of `other` itself, so `other` is used up: a
// second call would read the translated numbers as its own. Its header and footer are not copied.
void PageDocument::insertDocumentBody(QTextCursor &cursor, PageDocument &other)
{
    QHash<int, int> textMap;
    QHash<int, int> paraMap;
    QHash<QString, QString> pictureMap;
    const QStringList keys = other.pictureKeys();
    for (const QString &key : keys) {
        const Picture *p = other.picture(key);
        // The pictures are added before the text arrives, so their resources are in place when the
        // areas first lay it out.
        pictureMap.insert(key, addPicture(p->data, p->format));
    }
    QTextDocument *src = other.m_body.get();
    // Looks up each style number once. If style 3 of `other` equals style 1 here, its runs all
    // become style 1; a style without an equal is appended.
    auto mapText = [&](int no) {
        auto it = textMap.constFind(no);
        if (it != textMap.cend())
            return *it;
        const int mapped = m_styles->findOrAppendTextStyle(other.m_styles->textStyle(no));
        textMap.insert(no, mapped);
        return mapped;
    };
    for (QTextBlock b = src->begin(); b.isValid(); b = b.next()) {
        const int p = b.blockFormat().intProperty(ItemProperty::ParagraphNo);
        if (!paraMap.contains(p))
            paraMap.insert(p, m_styles->findOrAppendParagraphStyle(other.m_styles->paragraphStyle(p)));
        QTextCursor bc(b);
        // The paragraph's formatting is kept as it is; only its style number is exchanged.
        QTextBlockFormat bf = b.blockFormat();
        bf.setProperty(ItemProperty::ParagraphNo, paraMap.value(p));
        bc.setBlockFormat(bf);
        struct Run { int from, to; QTextCharFormat format; };
        QVector<Run> runs;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            runs.push_back({it.fragment().position(), it.fragment().position() + it.fragment().length(),
                            it.fragment().charFormat()});
        for (const Run &run : runs) {
            QTextCharFormat f = runFormat(mapText(run.format.intProperty(ItemProperty::StyleNo)));
            for (int prop : itemProperties)
                if (run.format.hasProperty(prop))
                    f.setProperty(prop, run.format.property(prop));
            f.setVerticalAlignment(run.format.verticalAlignment());
            // The image name is what the document looks its resource up by, so it has to change
            // together with the stored key. Left as it was, it could point to nothing or to a
            // different picture here.
            if (run.format.isImageFormat()) {
                const QString key = pictureMap.value(run.format.stringProperty(ItemProperty::PictureKey));
                f.setProperty(QTextFormat::ImageName, key);
                f.setProperty(ItemProperty::PictureKey, key);
            }
            QTextCursor c(src);
            c.setPosition(run.from);
            c.setPosition(run.to, QTextCursor::KeepAnchor);
            c.setCharFormat(f);
        }
    }
    // The insertion is one step for undo. Pictures and styles added above stay even when it is
    // undone.
    cursor.beginEditBlock();
    cursor.insertFragment(QTextDocumentFragment(src));
    cursor.endEditBlock();
}
