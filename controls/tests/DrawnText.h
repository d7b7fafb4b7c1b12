// What a widget draws as text, for tests that check reading order, cutting and visible characters:
// a paint device whose engine keeps every run of text drawn on it with its place instead of pixels.
// Rendering a widget onto it records the runs as the widget's own painting lays them out, after
// bidirectional ordering, shaping and cutting; the runs of one line put in order of their x give the
// text as the eye reads it from the left.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTextItem>
#include <QTextLayout>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace rs::testing {

struct TDrawnRun
{
    QRectF Box; // left at the run's start, width the run's advance, bottom at its baseline
    QString Text; // the run's characters in their stored order
};

class TTextRecorder final : public QPaintDevice
{
public:
    TTextRecorder(int width, int height)
        : m_engine(std::make_unique<TEngine>())
        , m_width(width)
        , m_height(height)
    { }
    [[nodiscard]] QPaintEngine* paintEngine() const override { return m_engine.get(); }
    [[nodiscard]] const std::vector<TDrawnRun>& Runs() const { return m_engine->Runs; }
    void Clear() { m_engine->Runs.clear(); }

    // The text drawn inside the area, in visual order from the left: the runs whose baseline lies in
    // it, sorted by their left edge and joined, with the invisible isolate, mark and joiner characters
    // left out (they take no room and are no part of what the eye reads; a cut keeps a cut Arabic
    // letter's joining form with a zero-width joiner).
    [[nodiscard]] QString VisualText(const QRectF& area) const
    {
        QString text;
        for (const TDrawnRun& run : RunsIn(area))
            for (const QChar c : run.Text) {
                const char16_t u = c.unicode();
                if (u != 0x200C && u != 0x200D && u != 0x200E && u != 0x200F && !(u >= 0x202A && u <= 0x202E)
                    && !(u >= 0x2066 && u <= 0x2069))
                    text += c;
            }
        return text;
    }

    // The runs whose baseline lies in the area, in visual order from the left.
    [[nodiscard]] std::vector<TDrawnRun> RunsIn(const QRectF& area) const
    {
        std::vector<TDrawnRun> runs;
        for (const TDrawnRun& run : m_engine->Runs)
            if (area.contains(QPointF(run.Box.center().x(), run.Box.bottom() - 1)))
                runs.push_back(run);
        std::sort(runs.begin(), runs.end(),
            [](const TDrawnRun& a, const TDrawnRun& b) { return a.Box.left() < b.Box.left(); });
        return runs;
    }

    // The visual text of a text laid out on its own in a left-to-right line: how it reads as written.
    [[nodiscard]] static QString AsWritten(const QString& text, const QFont& font)
    {
        return LaidOutAlone(text, font, Qt::LeftToRight);
    }

    // The visual text of a text laid out on its own in a line of its own direction.
    [[nodiscard]] static QString InItsOwnDirection(const QString& text, const QFont& font)
    {
        return LaidOutAlone(text, font, text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    }

protected:
    [[nodiscard]] int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            return m_width * 254 / 960;
        case PdmHeightMM:
            return m_height * 254 / 960;
        case PdmNumColors:
            return 0x7FFFFFFF;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    static QString LaidOutAlone(const QString& text, const QFont& font, Qt::LayoutDirection direction)
    {
        TTextRecorder recorder(4000, 100);
        QTextLayout layout(text, font);
        QTextOption option;
        option.setTextDirection(direction);
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        {
            QPainter painter(&recorder);
            layout.draw(&painter, QPointF(0, 0));
        }
        return recorder.VisualText(QRectF(0, 0, 4000, 100));
    }

    // Positions, widths and the characters of text; everything else is passed over.
    class TEngine final : public QPaintEngine
    {
    public:
        TEngine()
            : QPaintEngine(QPaintEngine::AllFeatures)
        { }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & QPaintEngine::DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }
        void drawRects(const QRectF*, int) override { }
        void drawRects(const QRect*, int) override { }
        void drawLines(const QLineF*, int) override { }
        void drawLines(const QLine*, int) override { }
        void drawEllipse(const QRectF&) override { }
        void drawPath(const QPainterPath&) override { }
        void drawPoints(const QPointF*, int) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override { }
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { }
        void drawTextItem(const QPointF& point, const QTextItem& item) override
        {
            const QPointF at = m_transform.map(point);
            Runs.push_back({ QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent()), item.text() });
        }
        [[nodiscard]] Type type() const override { return QPaintEngine::User; }

        std::vector<TDrawnRun> Runs;

    private:
        QTransform m_transform;
    };

    std::unique_ptr<TEngine> m_engine;
    int m_width;
    int m_height;
};

} // namespace rs::testing
