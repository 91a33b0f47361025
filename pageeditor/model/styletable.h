#pragma once

#include "pageeditor/model/paragraphstyle.h"
#include "pageeditor/model/textstyle.h"

#include <QObject>
#include <QVector>

class QTextBlockFormat;
class QTextCharFormat;

// The numbered text and paragraph styles shared by the header, body and footer of one
// document. Items refer to styles by number; the look of an item is always the look of its
// style, so changing a style changes every item that uses it.
class StyleTable : public QObject
{
    Q_OBJECT
public:
    // Hard limits of a table; a stream that claims more is refused.
    static constexpr int MaxStyles = 32767;

    explicit StyleTable(QObject *parent = nullptr);

    // The suite's standard sheet: 0 "Normal text", 1 "Keywords" (the element style, hypertext
    // on light green), 2 "Modify"; paragraph style 0 plain, 1 centred.
    void resetToStandard();
    void clear();

    int textStyleCount() const { return m_text.size(); }
    const TextStyle &textStyle(int no) const;
    bool isValidTextStyle(int no) const { return no >= 0 && no < m_text.size(); }
    void setTextStyle(int no, const TextStyle &style);
    int appendTextStyle(const TextStyle &style);
    // The number of a style that looks like `style`, appending a non-standard copy when none does.
    int findOrAppendTextStyle(const TextStyle &style);

    int paragraphStyleCount() const { return m_para.size(); }
    const ParagraphStyle &paragraphStyle(int no) const;
    bool isValidParagraphStyle(int no) const { return no >= 0 && no < m_para.size(); }
    void setParagraphStyle(int no, const ParagraphStyle &style);
    int appendParagraphStyle(const ParagraphStyle &style);
    int findOrAppendParagraphStyle(const ParagraphStyle &style);

    QTextCharFormat charFormat(int no) const;
    QTextBlockFormat blockFormat(int no) const;

    void assign(const StyleTable &other);

signals:
    void textStyleChanged(int no);
    void paragraphStyleChanged(int no);
    void reset();

private:
    QVector<TextStyle> m_text;
    QVector<ParagraphStyle> m_para;
};
