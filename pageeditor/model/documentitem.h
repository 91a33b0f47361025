#pragma once

#include "pageeditor/model/picturealign.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextTable>
#include <QVector>

class PageDocument;

// One item of an area or of a table cell: a text run, a picture, a check box, a horizontal
// line or a table. An item stays valid while the document is edited elsewhere (it is held
// by a text cursor that moves with the text); changing one item never moves the others.
class DocumentItem
{
public:
    enum class Kind { Text, Picture, CheckBox, HorizontalLine, Table };

    DocumentItem() = default;

    // False once the run at the item's start has taken another style, tag or kind.
    bool isValid() const;
    Kind kind() const { return m_kind; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isPicture() const { return m_kind == Kind::Picture; }
    bool isTable() const { return m_kind == Kind::Table; }
    bool startsParagraph() const { return m_startsParagraph; }
    int position() const;
    // The run's length now: edits inside it are followed, up to the end of its run.
    int length() const;

    // Text of a text run (empty for other kinds). setText keeps the run's style, tag and hint;
    // set empty, a run stays in its place as an empty item (isEmptyItem) with them.
    QString text() const;
    void setText(const QString &text);
    bool isEmptyItem() const { return m_empty; }

    int styleNo() const;
    void setStyleNo(int styleNo);
    QString tag() const;  // the table's tag for a table item
    void setTag(const QString &tag);
    QString hint() const;
    void setHint(const QString &hint);

    QString pictureName() const;
    PictureAlign pictureAlign() const;
    QImage picture() const;
    // The picture's bytes as they were inserted or loaded, in their own format ("JPEG", "BMP", ...).
    QByteArray pictureData(QString *format = nullptr) const;
    // Replaces the picture in place: the item keeps its place and takes the new name and alignment.
    void setPicture(const QImage &image, const QString &name, PictureAlign align);

    bool isChecked() const;
    void setChecked(bool checked);

    // Table items.
    QTextTable *table() const { return m_table; }
    int rowCount() const;
    int columnCount() const;
    // False for a cell covered by a merge (only the merge's top-left cell exists).
    bool cellExists(int row, int column) const;
    QVector<DocumentItem> cellItems(int row, int column) const;
    // The table's outer border and the four borders of every cell, as one undoable step.
    void setTableBorders(double tableWidth, double cellWidth);

private:
    friend class PageDocument;
    friend class ItemWalker;
    QTextCursor selection() const;
    // The current length of the run that starts at the item, or -1 when it no longer stands there.
    int currentLength() const;
    QTextCharFormat charFormat() const;
    void mergeProperty(int property, const QVariant &value);

    PageDocument *m_owner = nullptr;
    QTextDocument *m_doc = nullptr;
    Kind m_kind = Kind::Text;
    bool m_startsParagraph = false;
    QTextCursor m_start;
    int m_length = 0;
    QTextCharFormat m_format;  // of the run when the item was taken
    bool m_empty = false;      // held by a place holder character (ItemProperty::EmptyItemObject)
    QPointer<QTextTable> m_table;
};
