#pragma once
// The fast graph control: a widget that paints its core graph (vorn::TFastGraph) through
// the QPainter canvas, forwards the mouse to the graph's zoom logic, shows the cross
// cursor inside the plot and the rubber band while dragging.
#include <QWidget>
#include <filesystem>
#include <string>

#include "core/graphs/FastGraph.h"

namespace vorn::ui {

class TFastGraphWidget : public QWidget {
  Q_OBJECT
public:
  // owner receives UM_GRAPHZOOMED after a mouse zoom; may be null.
  explicit TFastGraphWidget(QWidget* parent = nullptr, TMessageTarget* owner = nullptr);

  vorn::TFastGraph& Graph() { return Model; }
  const vorn::TFastGraph& Graph() const { return Model; }

  // RenderStacked into a bitmap as wide as the screen, placed on the clipboard.
  void CopyToClipboard();
  // RenderStacked into a picture file (.wmf, .png, .svg, .pdf) as wide as the screen.
  bool SavePicture(const std::filesystem::path& path, std::string* error = nullptr);
  // The width RenderStacked draws for: the screen's.
  int ScreenWidth() const;

signals:
  // The mouse moved over the control (readouts follow it).
  void MouseMoved(int x, int y);
  // The mouse left the control.
  void MouseLeft();

protected:
  void leaveEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  void TakePaletteColours();
  vorn::TFastGraph Model;
};

} // namespace vorn::ui
