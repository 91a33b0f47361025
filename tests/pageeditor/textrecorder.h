#pragma once

#include <QPaintDevice>
#include <QPointF>
#include <QStringList>
#include <memory>

// A paint device that keeps the texts painted on it, with their positions, so a test can
// read what a page shows without rasterising it.
class TextRecorder : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        QPointF position;
    };

    TextRecorder(int width, int height);
    ~TextRecorder() override;

    QPaintEngine *paintEngine() const override;
    const QVector<Text> &texts() const { return m_texts; }
    QString joined() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class RecordingEngine;
    int m_width;
    int m_height;
    QVector<Text> m_texts;
    std::unique_ptr<QPaintEngine> m_engine;
};
