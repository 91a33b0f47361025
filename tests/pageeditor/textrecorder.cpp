/*
 * Captures the text that painting code draws and drops pixmaps, paths and polygons. QPainter asks
 * the device for its engine, the engine follows the painter's transform, and each text item ends
 * up in the device's list in the order drawn. The device owns the engine, which keeps a plain
 * pointer back to it.
 */
#include "tests/pageeditor/textrecorder.h"

#include <QPaintEngine>
#include <QTextItem>

class RecordingEngine : public QPaintEngine
{
public:
    // AllFeatures tells QPainter that the engine handles transforms itself, so text points arrive
    // unmapped and drawTextItem has to map them.
    explicit RecordingEngine(TextRecorder *owner) : QPaintEngine(QPaintEngine::AllFeatures), m_owner(owner) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        m_owner->m_texts.push_back({item.text(), m_transform.map(p)});
    }
    Type type() const override { return QPaintEngine::User; }

private:
    TextRecorder *m_owner;
    QTransform m_transform;
};

TextRecorder::TextRecorder(int width, int height)
    : m_width(width), m_height(height), m_engine(std::make_unique<RecordingEngine>(this))
{
}

TextRecorder::~TextRecorder() = default;

QPaintEngine *TextRecorder::paintEngine() const
{
    return m_engine.get();
}

QString TextRecorder::joined() const
{
    QString all;
    for (const Text &t : m_texts)
        all += t.text;
    return all;
}

int TextRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_width;
    case PdmHeight: return m_height;
    // At 96 dpi a pixel is 25.4/96 mm, written here as 254/960 to stay in integers: 960 pixels
    // give 254 mm.
    case PdmWidthMM: return m_width * 254 / 960;
    case PdmHeightMM: return m_height * 254 / 960;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDepth: return 32;
    case PdmNumColors: return 0x7fffffff;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}
