#include "controls/animate.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int FramesPerClip = 18;
// About 15 frames a second: slow enough to follow the sheet, quick enough to look alive.
constexpr int FrameIntervalMs = 65;

const QColor SkyBlue(166, 202, 240);
const QColor Outline(90, 70, 30);
const QColor FolderBack(214, 160, 40);
const QColor FolderFront(250, 210, 70);

// A sheet of paper with a few lines of text, centred on the origin of the painter.
void DrawSheet(QPainter& painter)
{
    constexpr double w = 14, h = 18, fold = 5;
    QPainterPath outline;
    outline.moveTo(-w / 2, -h / 2);
    outline.lineTo(w / 2 - fold, -h / 2);
    outline.lineTo(w / 2, -h / 2 + fold);
    outline.lineTo(w / 2, h / 2);
    outline.lineTo(-w / 2, h / 2);
    outline.closeSubpath();
    painter.setPen(QPen(QColor(80, 80, 80), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(outline);
    painter.setPen(QPen(QColor(150, 150, 170), 1));
    for (double y = -h / 2 + 5; y < h / 2 - 1; y += 3)
        painter.drawLine(QPointF(-w / 2 + 2, y), QPointF(w / 2 - 2, y));
}

void DrawSheetAt(QPainter& painter, QPointF centre, double degrees)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(degrees);
    DrawSheet(painter);
    painter.restore();
}

// A folder is drawn in two passes so that a sheet can slip between its back and its open front.
void DrawFolderBack(QPainter& painter, const QRectF& box)
{
    painter.setPen(QPen(Outline, 1));
    painter.setBrush(FolderBack);
    QPainterPath back;
    back.moveTo(box.left(), box.bottom());
    back.lineTo(box.left(), box.top());
    back.lineTo(box.left() + box.width() * 0.4, box.top());
    back.lineTo(box.left() + box.width() * 0.5, box.top() + 5);
    back.lineTo(box.right(), box.top() + 5);
    back.lineTo(box.right(), box.bottom());
    back.closeSubpath();
    painter.drawPath(back);
}

void DrawFolderFront(QPainter& painter, const QRectF& box)
{
    painter.setPen(QPen(Outline, 1));
    painter.setBrush(FolderFront);
    const double top = box.top() + 12;
    const QPointF front[] = {
        {box.left() + 6, top}, {box.right() + 4, top}, {box.right(), box.bottom()}, {box.left(), box.bottom()}};
    painter.drawPolygon(front, 4);
}

void DrawCopyFrame(QPainter& painter, double t)
{
    const QRectF from(22, 20, 54, 36);
    const QRectF to(196, 20, 54, 36);
    DrawFolderBack(painter, from);
    DrawFolderBack(painter, to);
    // A flight from the mouth of one folder to the other, highest halfway, tilting as it goes.
    const double x = from.center().x() + (to.center().x() - from.center().x()) * t;
    const double y = 34 - 24 * std::sin(std::numbers::pi * t);
    DrawSheetAt(painter, {x, y}, -35 + 70 * t);
    DrawFolderFront(painter, from);
    DrawFolderFront(painter, to);
}

void DrawBinBack(QPainter& painter, const QRectF& rim)
{
    painter.setPen(QPen(QColor(70, 80, 80), 1));
    painter.setBrush(QColor(60, 70, 70));
    painter.drawEllipse(rim);
}

void DrawBinFront(QPainter& painter, const QRectF& rim, double bottom)
{
    const double inset = 5;
    QPainterPath body;
    body.moveTo(rim.left(), rim.center().y());
    body.lineTo(rim.left() + inset, bottom);
    body.lineTo(rim.right() - inset, bottom);
    body.lineTo(rim.right(), rim.center().y());
    body.arcTo(rim, 0, -180);
    QLinearGradient metal(rim.left(), 0, rim.right(), 0);
    metal.setColorAt(0, QColor(150, 160, 165));
    metal.setColorAt(0.4, QColor(225, 230, 232));
    metal.setColorAt(1, QColor(130, 140, 145));
    painter.setPen(QPen(QColor(70, 80, 80), 1));
    painter.setBrush(metal);
    painter.drawPath(body);
    // Ribs down the side, and the green mark of a recycle bin on its front.
    painter.setPen(QPen(QColor(120, 130, 135), 1));
    for (int i = 1; i < 5; ++i) {
        const double share = i / 5.0;
        const double top = rim.left() + rim.width() * share;
        const double foot = rim.left() + inset + (rim.width() - 2 * inset) * share;
        painter.drawLine(QPointF(top, rim.bottom() + 1), QPointF(foot, bottom - 1));
    }
    const QPointF c(rim.center().x(), (rim.bottom() + bottom) / 2 + 1);
    const QPointF mark[] = {{c.x(), c.y() - 6}, {c.x() + 6, c.y() + 5}, {c.x() - 6, c.y() + 5}};
    painter.setPen(QPen(QColor(0, 140, 60), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(mark, 3);
}

void DrawRecycleFrame(QPainter& painter, double t)
{
    const QRectF rim(150, 17, 52, 11);
    const double bottom = 58;
    DrawBinBack(painter, rim);
    // The sheet drifts in from the upper left, over the bin's mouth before it sinks below the rim,
    // falling faster as it goes and tumbling.
    const double across = std::min(1.0, t / 0.7);
    const double x = 100 + (rim.center().x() - 100) * across * (2 - across);
    const double y = 4 + 44 * t * t;
    DrawSheetAt(painter, {x, y}, 25 * std::sin(3 * std::numbers::pi * t) + 90 * t);
    DrawBinFront(painter, rim, bottom);
}

}  // namespace

TAnimate::TAnimate(QWidget* Owner)
    : QWidget(Owner)
{
    FFrame = 1;
    FTimer.setInterval(FrameIntervalMs);
    connect(&FTimer, &QTimer::timeout, this, &TAnimate::NextFrame);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int TAnimate::FrameCount() const
{
    return FCommonAVI == aviNone ? 0 : FramesPerClip;
}

void TAnimate::setCommonAVI(TCommonAVI Value)
{
    if (Value == FCommonAVI)
        return;
    FCommonAVI = Value;
    // A new clip starts from its beginning, playing on if the old one was playing.
    FFrame = 1;
    if (FrameCount() == 0)
        FTimer.stop();
    update();
}

void TAnimate::setActive(bool Value)
{
    if (Value) {
        if (Active() || FrameCount() == 0)
            return;
        FFrame = 1;
        FTimer.start();
    } else {
        FTimer.stop();
        FFrame = LastFrame();
    }
    update();
}

void TAnimate::setStopFrame(int Value)
{
    FStopFrame = Value;
}

// Frames count from 1. A stop frame of 0 or past the clip's end means the clip's last frame.
int TAnimate::LastFrame() const
{
    const int count = FrameCount();
    return FStopFrame <= 0 ? count : std::min(FStopFrame, count);
}

void TAnimate::NextFrame()
{
    FFrame = FFrame >= LastFrame() ? 1 : FFrame + 1;
    update();
}

void TAnimate::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SkyBlue);
    const int count = FrameCount();
    if (count == 0 || FFrame < 1)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // The clips are drawn for the layout's 272 x 60 box, centred in whatever box we get.
    painter.translate((width() - 272) / 2.0, (height() - 60) / 2.0);
    const double t = count > 1 ? double(FFrame - 1) / (count - 1) : 0.0;
    if (FCommonAVI == aviCopyFile)
        DrawCopyFrame(painter, t);
    else
        DrawRecycleFrame(painter, t);
}
