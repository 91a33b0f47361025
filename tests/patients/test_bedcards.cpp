/*
 * Paints single bed cards into an image and checks chosen pixels, and asks the model directly for
 * its text lines and picture number. paint() puts one TRoomDate into a BedCardModel, lets
 * BedCardDelegate draw it and returns the image as a Card. The tests then compare exact colours
 * for fills, frames and pictures, and count dark pixels where text is expected, so they do not
 * depend on the shapes of the letters.
 */
#include "patients/bedcarddelegate.h"
#include "patients/bedcardmodel.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// The bed cards painted offscreen: fills, frames, pictures, lines and the archive mark.
class TestBedCards : public QObject {
    Q_OBJECT

private:
    struct Card {
        QImage image;
        QRgb at(int x, int y) const { return image.pixel(x, y); }
        // Dark (text) pixels inside the rectangle.
        int dark(const QRect &r) const
        {
            // QRect's right() and bottom() still belong to the rectangle, hence <=: QRect(54, 6,
            // 120, 14) covers x 54 to 173 and y 6 to 19.
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += qGray(image.pixel(x, y)) < 90 ? 1 : 0;
            return n;
        }
    };

    static Card paint(const TRoomDate &row, bool selected, bool focused = false,
                      const QSize &cell = QSize(185, 90))
    {
        // The model is given a pointer to the rows, so they have to live as long as it is used.
        QVector<TRoomDate> rows{row};
        BedCardModel model(PatientListSettings::Cards::Doctor);
        model.SetRows(&rows);
        BedCardDelegate delegate(cell);
        // The image is 10 pixels wider and higher than the cell, and the green ground shows
        // whether the card paints beyond its edge. RGB32 pixels read back with full alpha, so they
        // compare directly with qRgb() values.
        Card card{QImage(cell + QSize(10, 10), QImage::Format_RGB32)};
        card.image.fill(Qt::green);
        QPainter painter(&card.image);
        delegate.PaintCard(&painter, QPoint(0, 0), model.index(0), selected, focused);
        return card;
    }

    // The case number is left unset; lines() relies on that for the last nurse line.
    static TRoomDate patient(const QString &state = QStringLiteral("在院"), bool archived = false)
    {
        TRoomDate r;
        r.bed = "12";
        r.name = "张三";
        r.age = "40岁";
        r.zhuYuanNo = "Z001";
        r.diagnosis = "肺炎";
        r.state = state;
        r.sex = "女";
        r.archived = archived;
        return r;
    }

    static QRgb rgb(const QColor &c) { return c.rgb(); }

private slots:
    // Selection changes the pen in both states, but the fill only for a patient in hospital.
    void fillsAndFrames_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("pen");
        QTest::newRow("in hospital") << "在院" << false << BedCardDelegate::InHospitalFill << BedCardDelegate::FramePen;
        QTest::newRow("discharged") << "出院" << false << BedCardDelegate::OtherFill << BedCardDelegate::FramePen;
        QTest::newRow("in hospital, selected") << "在院" << true << QColor(Qt::white) << BedCardDelegate::SelectedPen;
        QTest::newRow("discharged, selected") << "出院" << true << BedCardDelegate::OtherFill
                                              << BedCardDelegate::SelectedPen;
    }

    void fillsAndFrames()
    {
        QFETCH(QString, state);
        QFETCH(bool, selected);
        QFETCH(QColor, fill);
        QFETCH(QColor, pen);
        const Card card = paint(patient(state), selected);
        // (1, 1) lies in the margin outside the frame, and (184, 89) is the last pixel of a 185 x
        // 90 cell.
        QCOMPARE(card.at(1, 1), rgb(fill));
        QCOMPARE(card.at(184, 89), rgb(fill));
        QCOMPARE(card.at(185, 90), rgb(Qt::green));           // nothing outside the cell
        // Outer frame from (3, 3) to (183, 88) exclusive, inner to (182, 87).
        QCOMPARE(card.at(120, 3), rgb(pen));
        // The outer frame ends at row 87 and column 182, the inner one at row 86 and column 181,
        // so they touch there and look like one line of two pixels. Row 88 and column 183 already
        // show the fill again.
        QCOMPARE(card.at(120, 87), rgb(pen));
        QCOMPARE(card.at(120, 86), rgb(pen));
        QCOMPARE(card.at(182, 50), rgb(pen));
        QCOMPARE(card.at(181, 50), rgb(pen));
        QCOMPARE(card.at(3, 50), rgb(pen));
        QCOMPARE(card.at(120, 88), rgb(fill));
        QCOMPARE(card.at(183, 50), rgb(fill));
        QCOMPARE(card.at(120, 60), rgb(fill));
    }

    // The 64 pixel high portrait is centred in the cell with whole numbers: (90 - 64) / 2 = 13 and
    // (85 - 64) / 2 = 10.
    void pictures_data()
    {
        QTest::addColumn<QSize>("cell");
        QTest::addColumn<int>("top");
        QTest::newRow("185 x 90") << QSize(185, 90) << 13;
        QTest::newRow("160 x 85") << QSize(160, 85) << 10;
    }

    void pictures()
    {
        QFETCH(QSize, cell);
        QFETCH(int, top);
        const Card plain = paint(patient(), false, false, cell);
        // The portrait's face lies in the middle of its 48 x 64 box at (4, top).
        QCOMPARE(plain.at(4 + 24, top + 24), qRgb(250, 214, 180));
        // One pixel above the box must not have the face colour, so a portrait drawn too high is
        // noticed.
        QVERIFY(plain.at(4 + 24, top - 1) != qRgb(250, 214, 180));
        QCOMPARE(plain.at(4 + 10, 2 + 8), rgb(BedCardDelegate::InHospitalFill)); // no marker
        // The marker at the top left is drawn only on a selected card.
        const Card selected = paint(patient(), true, false, cell);
        QCOMPARE(selected.at(4 + 10, 2 + 8), qRgb(230, 80, 20));
    }

    // The rectangle needs selection and focus together: a focused card that is not selected keeps
    // its plain fill in the corner.
    void focusRectangleOnlyWhenFocused()
    {
        QCOMPARE(paint(patient(), true, false).at(0, 0), rgb(Qt::white));
        QCOMPARE(paint(patient(), true, true).at(0, 0), qRgb(0, 0, 0));
        QCOMPARE(paint(patient(), false, true).at(0, 0), rgb(BedCardDelegate::InHospitalFill));
    }

    void linesAt54Every14()
    {
        const Card card = paint(patient(), false);
        // The five lines start at y 6, 20, 34, 48 and 62, and each band must hold some text.
        for (int line = 0; line < 5; ++line)
            QVERIFY2(card.dark(QRect(54, 6 + line * 14, 120, 14)) > 0, qPrintable(QString::number(line + 1)));
        // The band from y 77 to 84 lies below the fifth line and ends before the frame at 86, so
        // the frame is not counted as text.
        QCOMPARE(card.dark(QRect(54, 6 + 5 * 14 + 1, 120, 8)), 0);
        // Columns 50 to 52 are the gap left of the text.
        QCOMPARE(card.dark(QRect(50, 6, 3, 70)), 0);
        QVERIFY(paint(patient(), true).dark(QRect(54, 6, 120, 70)) > card.dark(QRect(54, 6, 120, 70))); // bold
    }

    void archivedMark_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("plain") << false;
        QTest::newRow("selected") << true;
    }

    void archivedMark()
    {
        QFETCH(bool, selected);
        // The area starts below the frame row 3 and ends at x 51, before the text at 54, so dark
        // pixels in it come from the archive mark.
        const QRect corner(22, 4, 30, 8);
        QCOMPARE(paint(patient("在院", false), selected).dark(corner), 0);
        QVERIFY(paint(patient("在院", true), selected).dark(corner) > 0);
    }

    // Up to six characters of the diagnosis are shown whole; a seventh cuts it to five and "..".
    // Blanks around the text are removed.
    void lines_data()
    {
        QTest::addColumn<QString>("diagnosis");
        QTest::addColumn<QString>("line");
        QTest::newRow("6 characters whole") << "急性心肌梗死" << "诊  断:急性心肌梗死";
        QTest::newRow("7 characters cut") << "急性前壁心肌梗" << "诊  断:急性前壁心..";
        QTest::newRow("trimmed") << " 肺炎 " << "诊  断:肺炎";
    }

    void lines()
    {
        QFETCH(QString, diagnosis);
        QFETCH(QString, line);
        TRoomDate r = patient();
        r.diagnosis = diagnosis;
        // An empty bed keeps its label, so the card still has five lines and the later ones do not
        // move up.
        r.bed.clear();
        const QStringList lines = BedCardModel::Lines(r, PatientListSettings::Cards::Doctor);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("床  号:"));
        QCOMPARE(lines.at(4), line);
        // The nurse's cards show other lines for the same row: the third is the sex and the fifth
        // the case number.
        const QStringList nurse = BedCardModel::Lines(r, PatientListSettings::Cards::Nurse);
        QCOMPARE(nurse.at(2), QStringLiteral("性  别:女"));
        QCOMPARE(nurse.at(4), QStringLiteral("病案号:"));
    }

    // Only 女, with blanks around it ignored, gives picture 0; an empty or unknown sex gets 1 like
    // 男.
    void picture_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<int>("picture");
        QTest::newRow("man") << "男" << 1;
        QTest::newRow("woman") << " 女 " << 0;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("other") << "未知" << 1;
    }

    void picture()
    {
        QFETCH(QString, sex);
        QFETCH(int, picture);
        QVector<TRoomDate> rows{patient()};
        rows[0].sex = sex;
        BedCardModel model(PatientListSettings::Cards::Doctor);
        model.SetRows(&rows);
        QCOMPARE(model.index(0).data(BedCardModel::PictureRole).toInt(), picture);
        // The model has a single row here, so row 1 must give no index.
        QVERIFY(!model.index(1).isValid());
    }
};

QTEST_MAIN(TestBedCards)
#include "test_bedcards.moc"
