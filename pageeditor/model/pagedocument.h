#pragma once

#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagelayout.h"
#include "pageeditor/model/editorarea.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/model/picturealign.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

class StyleTable;
class QTextDocument;
class QTextTable;

// The document of the page editor: header, body and footer as three text documents over
// one style table, the page set-up, the background and the pictures. It owns content,
// undo and the stream; views paint it and take input.
class PageDocument : public QObject
{
    Q_OBJECT
public:
    struct Picture
    {
        QByteArray data;  // the bytes as inserted (a file's own encoding), kept for a lossless stream
        QString format;   // "PNG", "JPEG", "BMP", ...
        QImage image;     // what is drawn: a copy scaled to at most MaxShownSide pixels a side
        QSize size;       // the picture's own size, the size it takes on the page
        // The picture at its own size (decoded again from the bytes when the shown copy is smaller).
        QImage fullImage() const;
    };
    // Larger pictures are drawn from a scaled copy, so a photograph costs megabytes, not hundreds.
    static constexpr int MaxShownSide = 2000;

    explicit PageDocument(QObject *parent = nullptr);
    // A document whose areas are never laid out: one that is only read and checked, never shown,
    // measured or printed (its areas' sizes read as empty). Laying out costs far more than reading.
    struct Unlaid {};
    explicit PageDocument(Unlaid, QObject *parent = nullptr);
    ~PageDocument() override;

    QTextDocument *area(EditorArea area) const;
    EditorArea areaOf(const QTextDocument *doc) const;
    StyleTable *styles() const { return m_styles.get(); }

    const PageSetup &pageSetup() const { return m_setup; }
    // Refuses (with the reason) margins that leave the body less than one line of text.
    bool setPageSetup(const PageSetup &setup, QString *error = nullptr);
    // The smallest body a page set-up may leave: one line of the Normal style, each way.
    double minimumBodyPixels() const;
    // The body on a page, in page pixels: between the margins, below the header and above
    // the footer when they are taller than their margins.
    QRectF bodyRect() const;
    QColor background() const { return m_background; }
    void setBackground(const QColor &color);
    bool wrapAnywhere() const { return m_wrapAnywhere; }
    // Breaks lines at any character instead of between words (the hosts' line-wrap setting).
    void setWrapAnywhere(bool anywhere);

    // The body's pages, kept up to date with the body's layout.
    const PageLayout &pageLayout() const { return m_pageLayout; }
    int pageCount() const;

    bool isModified() const;
    void setModified(bool modified);

    // Brings the layout of all three areas up to date and breaks the pages again.
    void reformat();

    // Empties all three areas; styles and page set-up stay.
    void clear();

    // Items, in document order.
    QVector<DocumentItem> items(EditorArea area) const;
    DocumentItem itemAt(QTextDocument *doc, int position) const;
    // Top-level item index of a position (a position inside a table gives the table's index),
    // and the offset of the position in that item.
    int itemIndexAt(QTextDocument *doc, int position, int *offset = nullptr) const;

    // Editing primitives. Every one is a single undoable step of the area's undo stack.
    void insertText(QTextCursor &cursor, const QString &text, int styleNo, const QString &tag = QString(),
                    const QString &hint = QString());
    // Breaks the paragraph at the cursor (Enter): the new paragraph keeps the paragraph style.
    void insertParagraph(QTextCursor &cursor, int styleNo);
    QString addPicture(const QByteArray &data, const QString &format);
    QString addPicture(const QImage &image);
    // The size the picture's header declares, read without decoding it (invalid when unknown).
    static QSize pictureSize(const QByteArray &data, const QString &format);
    // Puts a picture back under the key a stream gave it; false for a key of another form.
    bool restorePicture(const QString &key, const QByteArray &data, const QString &format);
    void insertPicture(QTextCursor &cursor, const QString &pictureKey, const QString &name, PictureAlign align,
                       const QString &tag = QString());
    void insertCheckBox(QTextCursor &cursor, bool checked, const QString &tag = QString());
    // An item with no text yet that keeps its style, tag and hint (DocumentItem::setText fills it).
    void insertEmptyItem(QTextCursor &cursor, int styleNo, const QString &tag, const QString &hint = QString());
    QTextTable *insertTable(QTextCursor &cursor, int rows, int columns);
    void insertHorizontalLine(QTextCursor &cursor);

    // Gives every run of the selection (or the caret's typing format) the style that
    // `convert` maps its style to; tags, hints and pictures are kept.
    void convertTextStyles(QTextCursor &cursor, const std::function<int(int)> &convert);
    void applyTextStyle(QTextCursor &cursor, int styleNo);
    void convertParagraphStyles(QTextCursor &cursor, const std::function<int(int)> &convert);
    void applyParagraphStyle(QTextCursor &cursor, int paraNo);

    // Whether a range touches text of a protected style, and whether inserting at a caret
    // would write into a run whose style forbids changes.
    bool rangeIsProtected(const QTextCursor &range) const;
    bool insertionIsProtected(const QTextCursor &at) const;
    // The one check before anything replaces the selection or goes in at the caret.
    bool editIsProtected(const QTextCursor &cursor) const;

    // The character format a run of `styleNo` carrying `tag` and `hint` gets.
    QTextCharFormat runFormat(int styleNo, const QString &tag = QString(), const QString &hint = QString()) const;

    const Picture *picture(const QString &key) const;
    QStringList pictureKeys() const;

    // Replaces this document's content, styles, page set-up and background with `other`'s.
    void takeContent(PageDocument &other);
    // Moves a copy of `other`'s body to the cursor as one undoable step (styles and
    // pictures are merged into this document's tables).
    void insertDocumentBody(QTextCursor &cursor, PageDocument &other);

signals:
    void modificationChanged(bool modified);
    void contentReset();
    void pageSetupChanged();
    void contentChanged();
    // The body's QTextDocument::contentsChange, before its layout follows it: a view keeps the
    // range to repaint just the paragraphs an edit changed.
    void bodyChanged(int from, int removed, int added);

private:
    PageDocument(bool laid, QObject *parent);
    void configureArea(QTextDocument *doc);
    void connectArea(QTextDocument *doc);
    void setUpLayout(QTextDocument *doc);
    void connectLayout(QTextDocument *doc);
    // An area with a table is laid out by Qt's layout, one of paragraphs only by BlockLayout.
    void chooseLayout(QTextDocument *doc);
    void restyle(int styleNo);
    void reparagraph(int paraNo);
    void restyleAll();
    void applyLayoutSize();
    void followHeaderAndFooter();
    void addPictureResource(const QString &key);

    std::unique_ptr<StyleTable> m_styles;
    std::unique_ptr<QTextDocument> m_header;
    std::unique_ptr<QTextDocument> m_body;
    std::unique_ptr<QTextDocument> m_footer;
    PageSetup m_setup;
    QColor m_background;
    bool m_wrapAnywhere = false;
    QHash<QString, Picture> m_pictures;
    int m_nextPicture = 1;
    bool m_settingModified = false;
    bool m_switchingLayout = false;
    bool m_laid = true;
    PageLayout m_pageLayout;
    QRectF m_bodyRect;
};
