#include "pageeditor/model/blocklayout.h"
#include "pageeditor/model/checkboxobject.h"
#include "pageeditor/model/emptyitemobject.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/layoutdevice.h"

#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QUrl>
#include <functional>
#include <memory>

namespace {
using Fill = std::function<void(QTextDocument *)>;
using Edit = Fill;

// An area set up as the page document sets its areas up, laid out by BlockLayout or by Qt.
std::unique_ptr<QTextDocument> area(bool own)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    if (own)
        doc->setDocumentLayout(new BlockLayout(doc.get()));
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    layout->setPaintDevice(layoutDevice());
    layout->registerHandler(ItemProperty::CheckBoxObject, CheckBoxObject::instance());
    layout->registerHandler(ItemProperty::EmptyItemObject, EmptyItemObject::instance());
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    doc->setDefaultTextOption(option);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    doc->setDefaultFont(font);
    doc->setTextWidth(600);
    QImage picture(80, 700, QImage::Format_RGB32);
    picture.fill(Qt::red);
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic:1")), picture);
    return doc;
}

QString text(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("患者今日胸闷症状较前减轻 BP 138/86 mmHg，");
    return s;
}

QTextBlockFormat spaced(double percent, double before, double after)
{
    QTextBlockFormat f;
    f.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
    f.setTopMargin(before);
    f.setBottomMargin(after);
    return f;
}

void compareGeometry(QTextDocument *own, QTextDocument *qt)
{
    QCOMPARE(own->blockCount(), qt->blockCount());
    QCOMPARE(own->documentLayout()->documentSize(), qt->documentLayout()->documentSize());
    for (QTextBlock a = own->begin(), b = qt->begin(); a.isValid(); a = a.next(), b = b.next()) {
        QCOMPARE(own->documentLayout()->blockBoundingRect(a), qt->documentLayout()->blockBoundingRect(b));
        QCOMPARE(a.layout()->lineCount(), b.layout()->lineCount());
        for (int i = 0; i < a.layout()->lineCount(); ++i) {
            const QTextLine la = a.layout()->lineAt(i);
            const QTextLine lb = b.layout()->lineAt(i);
            QCOMPARE(la.position(), lb.position());
            QCOMPARE(la.textStart(), lb.textStart());
            QCOMPARE(la.width(), lb.width());
        }
    }
    const QSizeF size = qt->documentLayout()->documentSize();
    for (double y = -5; y < size.height() + 20; y += 3.7)
        for (double x : {-3.0, 0.0, 17.0, 290.5, 599.0, 640.0}) {
            const QPointF p(x, y);
            for (Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit}) {
                const int a = own->documentLayout()->hitTest(p, accuracy);
                const int b = qt->documentLayout()->hitTest(p, accuracy);
                QVERIFY2(a == b, qPrintable(QStringLiteral("at %1,%2: %3 instead of %4").arg(x).arg(y).arg(a).arg(b)));
            }
        }
}
}

Q_DECLARE_METATYPE(Fill)

class TestPageEditorBlockLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }

    void sameGeometryAsQt_data()
    {
        QTest::addColumn<Fill>("fill");
        QTest::newRow("plain paragraphs") << Fill([](QTextDocument *d) {
            QTextCursor c(d);
            for (int i = 0; i < 12; ++i) {
                if (i > 0)
                    c.insertBlock();
                c.insertText(text(i % 4));
            }
        });
        QTest::newRow("spacing, margins and indents") << Fill([](QTextDocument *d) {
            QTextCursor c(d);
            for (int i = 0; i < 10; ++i) {
                QTextBlockFormat f = spaced(100 + 25 * (i % 5), 3 * (i % 3), 7 * (i % 2));
                f.setLeftMargin(i * 4);
                f.setRightMargin(i * 2.5);
                f.setTextIndent(i % 2 ? 21 : -4);
                f.setIndent(i % 3);
                if (i == 0)
                    c.setBlockFormat(f);
                else
                    c.insertBlock(f);
                c.insertText(text(1 + i % 3));
            }
        });
        QTest::newRow("alignments and line heights") << Fill([](QTextDocument *d) {
            QTextCursor c(d);
            const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
            const int types[] = {QTextBlockFormat::FixedHeight, QTextBlockFormat::MinimumHeight,
                                 QTextBlockFormat::LineDistanceHeight, QTextBlockFormat::SingleHeight};
            for (int i = 0; i < 8; ++i) {
                QTextBlockFormat f;
                f.setAlignment(aligns[i % 4]);
                f.setLineHeight(i < 4 ? 15 + i * 4 : 0, types[i % 4]);
                c.insertBlock(f);
                c.insertText(text(2));
            }
        });
        QTest::newRow("lists, rules and empty paragraphs") << Fill([](QTextDocument *d) {
            QTextCursor c(d);
            c.insertText(QStringLiteral("标题"));
            QTextListFormat bullets;
            bullets.setStyle(QTextListFormat::ListDisc);
            bullets.setIndent(1);
            c.insertList(bullets);
            c.insertText(text(1));
            c.insertBlock();
            c.insertText(text(2));
            QTextBlockFormat rule;
            rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
            c.insertBlock(rule);
            c.insertBlock(QTextBlockFormat());
            c.insertBlock(QTextBlockFormat());
            c.insertText(text(1));
        });
        QTest::newRow("pictures, check boxes and empty items") << Fill([](QTextDocument *d) {
            QTextCursor c(d);
            c.insertText(text(1));
            QTextImageFormat tall;
            tall.setName(QStringLiteral("pic:1"));
            tall.setWidth(80);
            tall.setHeight(70);
            c.insertImage(tall);
            tall.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            c.insertImage(tall);
            c.insertText(text(1));
            QTextImageFormat wide = tall;
            wide.setVerticalAlignment(QTextCharFormat::AlignBaseline);
            wide.setWidth(700);
            c.insertBlock();
            c.insertText(QStringLiteral("宽图"));
            c.insertImage(wide);
            c.insertText(text(1));
            QTextCharFormat box;
            box.setObjectType(ItemProperty::CheckBoxObject);
            c.insertBlock();
            c.insertText(QString(QChar::ObjectReplacementCharacter), box);
            QTextCharFormat empty;
            empty.setObjectType(ItemProperty::EmptyItemObject);
            c.insertText(QString(QChar::ObjectReplacementCharacter), empty);
            c.insertText(text(1));
        });
    }

    // Every paragraph and line where Qt's layout puts it, and the same position under any
    // point: page breaking and printing read the same geometry from either layout.
    void sameGeometryAsQt()
    {
        QFETCH(Fill, fill);
        auto own = area(true);
        auto qt = area(false);
        fill(own.get());
        fill(qt.get());
        compareGeometry(own.get(), qt.get());
    }

    void editsKeepTheGeometry_data()
    {
        QTest::addColumn<Edit>("edit");
        auto at = [](QTextDocument *d, int block, int offset) {
            QTextCursor c(d);
            c.setPosition(d->findBlockByNumber(block).position() + offset);
            return c;
        };
        QTest::newRow("typing a line longer") << Edit([at](QTextDocument *d) { at(d, 3, 5).insertText(text(1)); });
        QTest::newRow("a new paragraph") << Edit([at](QTextDocument *d) { at(d, 4, 2).insertBlock(spaced(150, 8, 4)); });
        QTest::newRow("deleting across paragraphs") << Edit([at](QTextDocument *d) {
            QTextCursor c = at(d, 2, 3);
            c.setPosition(d->findBlockByNumber(6).position() + 4, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        });
        QTest::newRow("joining two paragraphs") << Edit([at](QTextDocument *d) {
            QTextCursor c = at(d, 5, 0);
            c.deletePreviousChar();
        });
        QTest::newRow("a paragraph format") << Edit([at](QTextDocument *d) {
            at(d, 7, 0).setBlockFormat(spaced(200, 12, 0));
        });
        QTest::newRow("a run format") << Edit([at](QTextDocument *d) {
            QTextCursor c = at(d, 1, 0);
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            QTextCharFormat big;
            big.setFontPointSize(22);
            c.mergeCharFormat(big);
        });
        QTest::newRow("pasted paragraphs at the start") << Edit([at](QTextDocument *d) {
            at(d, 0, 0).insertText(QStringLiteral("一\n二\n") + text(2));
        });
        QTest::newRow("emptying the area") << Edit([](QTextDocument *d) {
            QTextCursor c(d);
            c.select(QTextCursor::Document);
            c.removeSelectedText();
        });
        QTest::newRow("a narrower width") << Edit([](QTextDocument *d) { d->setTextWidth(377); });
    }

    // An edit lays out only the paragraphs it touched and moves the rest: the result is the
    // layout of the whole area done again.
    void editsKeepTheGeometry()
    {
        QFETCH(Edit, edit);
        auto own = area(true);
        auto qt = area(false);
        for (QTextDocument *d : {own.get(), qt.get()}) {
            QTextCursor c(d);
            for (int i = 0; i < 10; ++i) {
                if (i > 0)
                    c.insertBlock(spaced(100 + 10 * i, i % 3, i % 2 * 5));
                c.insertText(text(i % 4));
            }
            edit(d);
        }
        compareGeometry(own.get(), qt.get());
    }
};

QTEST_MAIN(TestPageEditorBlockLayout)
#include "test_pageeditor_blocklayout.moc"
