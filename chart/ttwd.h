#pragma once

#include "chart/ttwddate.h"
#include "core/profile/programprofile.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;
class QPrinter;
class QLabel;
class QWidget;
class TDataBase;

// Draws one week of an inpatient's temperature chart as one A4 page: into a page image shown zoomed
// on a picture, or painted again as vector drawing onto a printer.
class TTWD {
public:
    // Every box is (x, y, width, height) in page pixels.
    struct Layout {
        QRectF title;
        // name, department, bed, admission date, inpatient number, page number; in the older header
        // name, sex, age, ward, bed, admission date, inpatient number
        QRectF values[7];
        QRectF pageLine;
        int cursor = 0;         // running y of the layout; the grid's top after the header
        QRectF dayRows[4][8];   // date, days in hospital, days after operation, time; [0] the label
        QRectF pulseScale;
        QRectF temperatureScale;
        QVector<QRectF> cells;  // 42 time columns × 45 rows: cell (c, r) at c * 45 + r
        QRectF breath[43];      // [0] label, [c + 1] time column c
        QRectF pressure[15];    // [0] label, [2d - 1] and [2d] the half days of day d
        // stools, weight, intake, output, urine; in the older grid intake, stools, urine, other
        // output, weight, skin test, other; [0] the label
        QRectF lower[7][8];
        int lowerRows = 5;
        QRectF legend[5];       // oral, axillary, rectal, pulse, heart rate

        QRectF cell(int column, int row) const { return cells.at(column * 45 + row); }
    };

    // The page takes the picture's size at this moment (793 × 1122 in the chart window). The
    // picture may be null (a page drawn off-screen only).
    TTWD(QLabel *picture, const QString &zhuYuanNo, int ruYuanCount, TDataBase &db,
         const QString &hospitalName, const ProgramProfile::Chart &options);

    // Draws page week (from 1) into the page image and shows it on the picture at zoom percent.
    void Draw(int week, int zoom, bool fromAdmission);
    // Sizes the picture for zoom percent, centring a page smaller than the picture's parent; gives
    // where the page goes on the picture.
    QRectF FitPicture(int zoom);
    // Weeks of this inpatient's chart: WeekCount(db, zhuYuanNo) of the renderer's patient.
    int WeekCount();
    // Weeks of an inpatient's chart, its days counted by inpatient number over every admission (the
    // pages the chart draws): the days divided by 7, rounded up; 0 without days.
    static int WeekCount(TDataBase &db, const QString &zhuYuanNo);
    // Asks for a printer and prints the week last drawn, fitted to the printable area.
    void Print(QWidget *dialogParent);
    // Paints the week last drawn onto printer as one page; false when the printer could not start.
    bool PrintTo(QPrinter &printer);

    void LoadWeek();
    void MakeDayLabels();

    void DrawHeader();
    void DrawGrid();
    void DrawCurves();
    void DrawTemperaturePoint(double value, int column, QPointF &previous, int kind, const QString &cooling);
    void DrawPulsePoint(double value, int column, QPointF &previous, int kind, const QPointF &latestPulse);

    static QString ChineseNumeral(int n);

    const QImage &page() const { return m_page; }
    const Layout &layout() const { return m_layout; }
    const QList<TTwdDate> &days() const { return m_days; }
    int week() const { return m_week; }

private:
    // Header, grid, the week's data and curves onto painter in page pixels.
    void paintPage(QPainter &painter);
    void text(const QRectF &box, const QString &value, const QFont &font, const QColor &colour, int flags);
    void line(qreal x1, qreal y1, qreal x2, qreal y2, const QColor &colour, qreal width = 1);
    void verticalText(const QRectF &box, const QString &value);
    void drawHeaderValues();
    void drawOlderHeaderValues();
    void drawOlderHeader();
    void drawScales(qreal xL, qreal xS, qreal xD, qreal yG);
    void drawDay(int day, const TTwdDate &date);
    void drawTimePoint(int day, const Ttwdatesub &point);
    void drawEvent(int column, const Ttwdatesub &point);
    QRectF valueBox(int column, int row) const;

    QLabel *m_picture;
    QString m_zhuYuanNo;
    int m_ruYuanCount;
    TDataBase &m_db;
    QString m_hospitalName;
    ProgramProfile::Chart m_options;
    int m_width;
    int m_height;
    int m_marginLeft;
    int m_marginRight = 40;
    int m_marginTop = 30;
    QImage m_page;
    QPainter *m_painter = nullptr;
    Layout m_layout;
    QList<TTwdDate> m_days;
    int m_week = 1;
    bool m_fromAdmission = true;

    // State of one drawing, started afresh by DrawCurves.
    QString m_lastAxillary;
    int m_breathCount = 0;
};
