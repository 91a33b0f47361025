#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextLayout>
#include <QVector>

class QPaintDevice;

// What a paragraph's lines were laid out from, kept with the paragraph as its user data (Qt
// deletes a paragraph's user data with its layout, and a new paragraph starts without either).
// Qt reports the edits of an edit block as one changed range; a paragraph of that range whose
// text, formats and layout width are still the ones it was laid out from keeps its lines and is
// only moved. The stamp holds the inputs themselves, not a digest of them: a kept layout is
// exactly the layout a new pass would make.
class LayoutStamp : public QTextBlockUserData
{
public:
    // The layout's inputs from outside the paragraph. `generation` changes whenever the area's
    // settings (default font, text option, page width, layout device) may have changed.
    struct Setting
    {
        quint64 generation;
        const QPaintDevice *device;
        double scale;
        qint64 frameLeft;
        qint64 frameWidth;
        bool anywhere;
        bool operator==(const Setting &other) const;
    };
    // What the layout gave (text units): the advance to the next paragraph, the widest line's
    // right end, the narrowest width the paragraph fits.
    struct Result
    {
        qint64 advance;
        qint64 right;
        qint64 minWidth;
    };

    // The result of the paragraph's last layout when it was made from what the paragraph holds
    // now and from `setting`; null when it must be laid out again. `pass` tells one layout pass of
    // the area from another: the document does not change during a pass, so a paragraph laid out
    // earlier in the same pass needs no comparison of its content.
    static const Result *reusable(const QTextBlock &block, const Setting &setting, quint64 pass);
    // Notes what the paragraph was just laid out from.
    static void record(const QTextBlock &block, const Setting &setting, quint64 pass, const Result &result);

private:
    bool sameContent(const QTextBlock &block) const;

    Setting m_setting{};
    Result m_result{};
    quint64 m_pass = 0;
    int m_length = 0;
    int m_blockFormat = -1;
    // The formats of the separators before and after the paragraph: an empty line takes its
    // height from the one before.
    int m_charFormat = -1;
    int m_endFormat = -1;
    double m_listIndent = 0;
    // Offset, length and format index of each fragment.
    QVector<int> m_fragments;
    QString m_text;
    int m_preeditPosition = -1;
    QString m_preedit;
    QList<QTextLayout::FormatRange> m_formats;
    // A picture's size may come from its image resource, which is no part of the text.
    bool m_picture = false;
};
