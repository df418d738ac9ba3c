#include "ui/graphs/FastGraphWidget.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "render/GraphPictures.h"
#include "render/QtCanvas.h"
#include "ui/platform/Clipboard.h"

namespace vorn::ui {

namespace {
TMouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
  case Qt::LeftButton:
    return TMouseButton::Left;
  case Qt::RightButton:
    return TMouseButton::Right;
  default:
    return TMouseButton::Middle;
  }
}
} // namespace

TFastGraphWidget::TFastGraphWidget(QWidget* parent, TMessageTarget* owner)
    : QWidget(parent), Model(owner) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  TakePaletteColours();
  Model.OnInvalidate = [this] { update(); };
  Model.Resize(width(), height());
}

void TFastGraphWidget::TakePaletteColours() {
  Model.ScreenBackground = Model.Background = FromQColor(palette().color(QPalette::Button));
  Model.ScreenPlotColour = Model.PlotColour = FromQColor(palette().color(QPalette::Base));
}

void TFastGraphWidget::changeEvent(QEvent* e) {
  if (e->type() == QEvent::PaletteChange) {
    TakePaletteColours();
    update();
  }
  QWidget::changeEvent(e);
}

int TFastGraphWidget::ScreenWidth() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 1024;
}

void TFastGraphWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TQtCanvas canvas(painter);
  Model.Paint(canvas);
  if (Model.Dragging()) canvas.DrawFocusRect(Model.FocusRect());
}

void TFastGraphWidget::resizeEvent(QResizeEvent* e) {
  Model.Resize(width(), height());
  QWidget::resizeEvent(e);
}

void TFastGraphWidget::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Model.MouseDown(ButtonOf(e->button()), p.x(), p.y());
  if (Model.Dragging()) update();
}

void TFastGraphWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  setCursor(Model.CursorIsCross(p.x(), p.y()) && !Model.ScatterMode() ? Qt::CrossCursor
                                                                      : Qt::ArrowCursor);
  if (Model.Dragging()) {
    Model.MouseMove(p.x(), p.y());
    update();
  }
  emit MouseMoved(p.x(), p.y());
}

void TFastGraphWidget::leaveEvent(QEvent* e) {
  emit MouseLeft();
  QWidget::leaveEvent(e);
}

void TFastGraphWidget::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const bool was = Model.Dragging();
  Model.MouseUp(ButtonOf(e->button()), p.x(), p.y());
  if (was) update();
}

void TFastGraphWidget::CopyToClipboard() {
  CopyImageToClipboard(RenderStackedImage(Model, ScreenWidth()));
}

bool TFastGraphWidget::SavePicture(const std::filesystem::path& path, std::string* error) {
  return SaveStackedGraph(Model, path, ScreenWidth(), 0, error);
}

} // namespace vorn::ui
