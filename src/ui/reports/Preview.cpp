#include "ui/reports/Preview.h"

#include <QBitmap>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/platform/Format.h"
#include "core/platform/Prompts.h"
#include "render/ReportPdf.h"
#include "ui/app/MainWindow.h"
#include "ui/platform/ProgressDialog.h"
#include "ui/platform/QtText.h"

namespace vorn {

namespace {

// The magnifying glass over the page: a lens and a handle, hot spot in the lens.
QCursor MagnifierCursor() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 5));
  p.drawEllipse(QPointF(12, 12), 8, 8);
  p.drawLine(QPointF(18, 18), QPointF(28, 28));
  p.setPen(QPen(Qt::black, 2.5));
  p.drawEllipse(QPointF(12, 12), 8, 8);
  p.drawLine(QPointF(18, 18), QPointF(28, 28));
  p.end();
  return QCursor(pm, 12, 12);
}

QPageLayout PageLayoutOf(const TPage& page) {
  return QPageLayout(QPageSize(QPageSize::A4),
                     page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

} // namespace

// ---------------------------------------------------------------------------------------

TPageView::TPageView(TPreviewModel& model, QWidget* parent) : QWidget(parent), Model(model) {
  setObjectName("pageViewer");
  setAccessibleName(Q(Text("UI_PV_PAGE")));
  setCursor(MagnifierCursor());
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TPageView::sizeHint() const {
  const TPage* page = Model.ShownPage();
  const int w = page ? page->Width : A4ShortSide, h = page ? page->Height : A4LongSide;
  const double z = Model.Zoom() / 100.0;
  return {static_cast<int>(w * z + 0.5), static_cast<int>(h * z + 0.5)};
}

void TPageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const TPage* page = Model.ShownPage();
  if (!page) return;
  const double z = Model.Zoom() / 100.0;
  p.scale(z, z);
  PaintReportPage(p, *page);
}

void TPageView::mousePressEvent(QMouseEvent* event) {
  emit Clicked(event->button() == Qt::LeftButton);
}

// ---------------------------------------------------------------------------------------

std::function<bool(QPrinter&)>& TfrmPreview::PrintDialogForTesting() {
  static std::function<bool(QPrinter&)> script;
  return script;
}

TfrmPreview::TfrmPreview(std::unique_ptr<TPrintJob> job, QObject* source, QWidget* parent)
    : QWidget(parent, Qt::Window), Measurer(std::make_unique<TReportMeasurer>()) {
  setObjectName("frmPreview");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Q(Text("UI_PV_CAPTION")));
  job->Renderer().Measurer = &Measurer->Canvas();
  PreviewModel = std::make_unique<TPreviewModel>(std::move(job));

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto button = [&](const std::string& text, const char* name) {
    auto* b = new QPushButton(Q(text), this);
    b->setObjectName(name);
    b->setAccessibleName(Q(text).remove('&'));
    bar->addWidget(b);
    return b;
  };
  BtnPrint = button(Text("UI_PV_PRINT"), "btnPrint");
  BtnSave = button(Text("UI_PV_SAVE"), "btnSave");
  BtnBack = button(Text("UI_PV_BACK"), "btnBack");
  BtnNext = button(Text("UI_PV_NEXT"), "btnNext");
  BtnStop = button(Text("UI_PV_STOP"), "btnStop");
  BtnClose = button(Text("UI_PV_CLOSE"), "btnClose");
  PageText = new QLabel(this);
  PageText->setObjectName("lblPage");
  bar->addSpacing(fontMetrics().averageCharWidth() * 2);
  bar->addWidget(PageText);
  Progress = new QLabel(this);
  Progress->setObjectName("lblProgress");
  Progress->setAccessibleName(Q(Text("UI_PV_PROGRESS")));
  bar->addSpacing(fontMetrics().averageCharWidth() * 2);
  bar->addWidget(Progress, 1);
  layout->addLayout(bar);

  View = new TPageView(*PreviewModel, this);
  Scroll = new QScrollArea(this);
  Scroll->setObjectName("scrPages");
  Scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Scroll->setBackgroundRole(QPalette::Dark);
  Scroll->setWidget(View);
  layout->addWidget(Scroll, 1);

  connect(BtnPrint, &QPushButton::clicked, this, &TfrmPreview::Print);
  connect(BtnSave, &QPushButton::clicked, this, &TfrmPreview::Save);
  connect(BtnBack, &QPushButton::clicked, this, [this] {
    PreviewModel->Back();
    ShowPage();
  });
  connect(BtnNext, &QPushButton::clicked, this, [this] {
    PreviewModel->Next();
    ShowPage();
  });
  connect(BtnStop, &QPushButton::clicked, this, &TfrmPreview::Stop);
  connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
  connect(View, &TPageView::Clicked, this, [this](bool left) {
    PreviewModel->Click(left);
    ShowPage();
  });

  // The layout runs a page at a time whenever the event loop has nothing else to do.
  Stepper = new QTimer(this);
  Stepper->setInterval(0);
  connect(Stepper, &QTimer::timeout, this, &TfrmPreview::StepLayout);
  if (source)
    connect(source, &QObject::destroyed, this, [this] {
      if (PreviewModel->Finished()) return;
      Stepper->stop();
      PreviewModel->Abandon();
      ShowPage();
      emit LayoutFinished();
    });
  PreviewModel->Begin();
  Stepper->start();
  ShowState();
}

TfrmPreview::~TfrmPreview() {
  // The job's renderer measures with Measurer: let it go first.
  PreviewModel.reset();
}

void TfrmPreview::StepLayout() {
  const int shown = PreviewModel->PageShown();
  const bool more = PreviewModel->Step();
  if (!more) Stepper->stop();
  // The page shown is redrawn only when it changes; the labels follow every page.
  if (shown != PreviewModel->PageShown())
    ShowPage();
  else
    ShowState();
  if (!more) emit LayoutFinished();
}

void TfrmPreview::ShowState() {
  const TPreviewModel& m = *PreviewModel;
  BtnPrint->setEnabled(m.PrintEnabled());
  BtnSave->setEnabled(m.SaveEnabled());
  BtnBack->setEnabled(m.BackEnabled());
  BtnNext->setEnabled(m.NextEnabled());
  BtnStop->setEnabled(m.StopEnabled());
  Progress->setText(Q(m.ProgressText()));
  PageText->setText(m.PageShown() > 0
                        ? Q(Format(Text("UI_PV_PAGEOF"), m.PageShown(), m.PageCount()))
                        : QString());
  const QSize size = View->sizeHint();
  if (View->size() != size) View->resize(size);
}

void TfrmPreview::ShowPage() {
  ShowState();
  View->update();
}

void TfrmPreview::Stop() {
  PreviewModel->Stop();
  ShowState();
}

void TfrmPreview::Save() {
  if (!PreviewModel->SaveEnabled()) return;
  std::string name = PreviewModel->Job().DocumentName;
  if (!Prompts().ChooseSaveFile(name, TFileKind::Any) || name.empty()) return;
  if (std::filesystem::path(name).extension().empty()) name += ".pdf";
  const std::span<const TPage> pages(PreviewModel->Pages().data(),
                                     static_cast<std::size_t>(PreviewModel->PageCount()));
  std::string error;
  const auto progress = NewProgress();
  try {
    if (!SaveReportPdf(pages, name, &error, *progress)) Warn(name + ": " + error);
  } catch (const ECancelled&) {
    // Stopped before the file was written: whatever it held stays.
  }
}

std::unique_ptr<TProgress> TfrmPreview::NewProgress() {
  return MakeProgress ? MakeProgress() : std::make_unique<TProgressDialog>(this, windowTitle());
}

void TfrmPreview::Print() {
  if (!PreviewModel->PrintEnabled()) return;
  const int count = PreviewModel->PageCount();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(PreviewModel->Job().DocumentName));
  printer.setFromTo(1, count);
  bool accepted = false;
  if (PrintDialogForTesting()) {
    accepted = PrintDialogForTesting()(printer);
  } else {
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, count);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    accepted = dialog.exec() == QDialog::Accepted;
  }
  if (!accepted) return;
  int from = 1, to = count;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    from = printer.fromPage();
    to = printer.toPage() > 0 ? printer.toPage() : count;
  }
  const std::span<const TPage> pages(PreviewModel->Pages().data(), static_cast<std::size_t>(count));
  const auto progress = NewProgress();
  try {
    if (!PrintReportPages(printer, pages, from, to, *progress)) Warn(Text("UI_PV_PRINTFAILED"));
  } catch (const ECancelled&) {
    // The print job was aborted: the pages sent so far are dropped with it.
  }
}

bool PrintReportPages(QPrinter& printer, std::span<const TPage> pages, int from, int to,
                      TProgress& progress) {
  const int count = static_cast<int>(pages.size());
  from = std::max(from, 1);
  to = std::min(to, count);
  if (from > to) return true;
  printer.setFullPage(true);
  printer.setPageLayout(PageLayoutOf(pages[static_cast<std::size_t>(from - 1)]));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // A printer that cannot make copies itself gets each copy sent in turn.
  const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
  const std::string name = printer.docName().toStdString();
  std::int64_t sent = 0;
  auto step = [&] {
    // Asked between pages only: a page is sent whole or not at all.
    if (progress.Cancelled()) {
      printer.abort();
      painter.end();
      throw ECancelled();
    }
  };
  progress.Start(Format(Text("UI_PROGRESS_PRINT"), name),
                 static_cast<std::int64_t>(copies) * (to - from + 1));
  bool first = true;
  for (int copy = 0; copy < copies; ++copy)
    for (int n = from; n <= to; ++n) {
      step();
      const TPage& page = pages[static_cast<std::size_t>(n - 1)];
      if (!first) {
        printer.setPageLayout(PageLayoutOf(page));
        if (!printer.newPage()) {
          painter.end();
          return false;
        }
      }
      first = false;
      painter.save();
      const double scale = printer.resolution() / static_cast<double>(PagePixelsPerInch);
      painter.scale(scale, scale);
      PaintReportPage(painter, page);
      painter.restore();
      progress.Advance(++sent);
    }
  return painter.end();
}

TfrmPreview* PreviewReport(std::unique_ptr<TPrintJob> job, QObject* source) {
  auto* preview = new TfrmPreview(std::move(job), source, MainWindow());
  preview->showMaximized();
  return preview;
}

} // namespace vorn
