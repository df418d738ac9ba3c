#include "ui/platform/RememberGeometry.h"

#include <QEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QWidget>
#include <exception>
#include <functional>

#include "core/app/SettingsFile.h"
#include "core/app/WindowGeometry.h"

namespace vorn {

namespace {

std::string S(const QString& s) { return s.toStdString(); }

// The frame that is moved and sized: the window itself, or its frame in the main
// window's area.
QWidget* Frame(QWidget* w) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
  return w;
}

TScreenArea AreaOf(QWidget* frame) {
  QRect r;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
    if (QMdiArea* area = sub->mdiArea()) r = area->viewport()->rect();
  } else if (QScreen* s = frame->screen()) {
    r = s->availableGeometry();
  }
  return {r.x(), r.y(), r.width(), r.height()};
}

// Settings may be unwritable; a window's size is not worth a message.
template <typename F> void Quietly(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

class TGeometryKeeper : public QObject {
public:
  TGeometryKeeper(QWidget* window, QString name)
      : QObject(window), Window(window), Name(std::move(name)) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != Window) return false;
    if (event->type() == QEvent::Show && !Restored) {
      Restored = true;
      Restore();
    } else if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
      if (Restored) Save();
    }
    return false;
  }

private:
  void Restore() {
    std::optional<TWindowPlacement> p;
    Quietly([&] { p = TWindowGeometry::Placement(SettingsFile(), S(Name)); });
    if (!p) return;
    QWidget* frame = Frame(Window);
    const TWindowPlacement fit = FitPlacement(*p, AreaOf(frame));
    frame->setGeometry(fit.Left, fit.Top, fit.Width, fit.Height);
    if (fit.Maximised) frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
  }

  void Save() {
    QWidget* frame = Frame(Window);
    const bool maximised = frame->isMaximized();
    const QRect r = maximised && frame->isWindow() ? frame->normalGeometry() : frame->geometry();
    if (r.width() < 1 || r.height() < 1) return;
    Quietly([&] {
      SettingsFile settings;
      TWindowGeometry::SetPlacement(settings, S(Name),
                                    {r.x(), r.y(), r.width(), r.height(), maximised});
    });
  }

  QWidget* Window;
  QString Name;
  bool Restored = false;
};

// Takes the sizes of a header or splitter again when its window hides.
class TSizesKeeper : public QObject {
public:
  TSizesKeeper(QWidget* watched, QString key, std::function<std::vector<int>()> take)
      : QObject(watched), Key(std::move(key)), Take(std::move(take)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      const std::vector<int> sizes = Take();
      if (!sizes.empty())
        Quietly([&] {
          SettingsFile settings;
          TWindowGeometry::SetSizes(settings, S(Key), sizes);
        });
    }
    return false;
  }

private:
  QString Key;
  std::function<std::vector<int>()> Take;
};

std::optional<std::vector<int>> Kept(const QString& key) {
  std::optional<std::vector<int>> sizes;
  Quietly([&] { sizes = TWindowGeometry::Sizes(SettingsFile(), S(key)); });
  return sizes;
}

} // namespace

void RememberGeometry(QWidget* window, const QString& name) {
  if (window && !name.isEmpty()) new TGeometryKeeper(window, name);
}

void RememberColumns(QHeaderView* header, const QString& key) {
  if (!header || key.isEmpty()) return;
  if (const auto sizes = Kept(key); sizes && static_cast<int>(sizes->size()) == header->count())
    for (int i = 0; i < header->count(); ++i)
      if ((*sizes)[static_cast<std::size_t>(i)] > 0)
        header->resizeSection(i, (*sizes)[static_cast<std::size_t>(i)]);
  QPointer<QHeaderView> h(header);
  new TSizesKeeper(header, key, [h] {
    std::vector<int> sizes;
    if (h)
      for (int i = 0; i < h->count(); ++i)
        sizes.push_back(h->sectionSize(i));
    return sizes;
  });
}

void RememberSplitter(QSplitter* splitter, const QString& key) {
  if (!splitter || key.isEmpty()) return;
  if (const auto sizes = Kept(key); sizes && static_cast<int>(sizes->size()) == splitter->count()) {
    QList<int> list;
    for (int v : *sizes)
      list << v;
    splitter->setSizes(list);
  }
  QPointer<QSplitter> s(splitter);
  new TSizesKeeper(splitter, key, [s] {
    std::vector<int> sizes;
    if (s)
      for (int v : s->sizes())
        sizes.push_back(v);
    return sizes;
  });
}

} // namespace vorn
