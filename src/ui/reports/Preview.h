#pragma once
// The preview window ("Preview report"): the pages of a print shown as they are laid out,
// a page at a time from the event loop, with paging, zoom by clicks (left in, other
// buttons out), the progress text, Stop, Print (the system's print dialog and printers,
// with page range and copies), Save (as PDF) and Close. The logic is TPreviewModel's.
#include <QWidget>
#include <functional>
#include <memory>
#include <span>

#include "core/platform/Progress.h"
#include "core/reports/Preview.h"

class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QTimer;

namespace vorn {

class TReportMeasurer;

// The page at the preview's zoom, clicked to zoom.
class TPageView : public QWidget {
  Q_OBJECT
public:
  explicit TPageView(TPreviewModel& model, QWidget* parent = nullptr);
  QSize sizeHint() const override;
signals:
  void Clicked(bool leftButton);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  TPreviewModel& Model;
};

class TfrmPreview : public QWidget {
  Q_OBJECT
public:
  // Takes the job and starts laying it out; source, when given, is what the job reads (a
  // sheet window): should it go away first, the layout ends where it is.
  explicit TfrmPreview(std::unique_ptr<TPrintJob> job, QObject* source = nullptr,
                       QWidget* parent = nullptr);
  ~TfrmPreview() override;

  TPreviewModel& Model() { return *PreviewModel; }
  QPushButton* PrintButton() const { return BtnPrint; }
  QPushButton* SaveButton() const { return BtnSave; }
  QPushButton* BackButton() const { return BtnBack; }
  QPushButton* NextButton() const { return BtnNext; }
  QPushButton* StopButton() const { return BtnStop; }
  QPushButton* CloseButton() const { return BtnClose; }
  QLabel* ProgressLabel() const { return Progress; }
  QLabel* PageLabel() const { return PageText; }
  TPageView* PageView() const { return View; }

  // Commands (the buttons).
  void Print();
  void Save();
  void Stop();

  // Tests: answers the print dialog in its place (false: cancelled).
  static std::function<bool(QPrinter&)>& PrintDialogForTesting();
  // The progress that saving and printing report to; a progress dialog with Cancel when
  // not set (tests put a scripted one here).
  std::function<std::unique_ptr<TProgress>()> MakeProgress;

signals:
  // The layout is complete (or was stopped).
  void LayoutFinished();

private:
  void StepLayout();
  // The buttons and labels; ShowPage redraws the page as well.
  void ShowState();
  void ShowPage();
  std::unique_ptr<TProgress> NewProgress();
  std::unique_ptr<TReportMeasurer> Measurer;
  std::unique_ptr<TPreviewModel> PreviewModel;
  QTimer* Stepper = nullptr;
  QScrollArea* Scroll = nullptr;
  TPageView* View = nullptr;
  QLabel* Progress = nullptr;
  QLabel* PageText = nullptr;
  QPushButton *BtnPrint = nullptr, *BtnSave = nullptr, *BtnBack = nullptr, *BtnNext = nullptr,
              *BtnStop = nullptr, *BtnClose = nullptr;
};

// Shows a preview of the job (not modal, maximised) and returns it; it releases itself
// when closed.
TfrmPreview* PreviewReport(std::unique_ptr<TPrintJob> job, QObject* source = nullptr);

// Prints pages from..to (from 1, within the pages) on printer, each page in its own
// orientation and scaled from 96 pixels per inch to the printer. Makes the copies itself
// when the printer cannot. False when the printer could not be started. progress hears
// each page sent; once it is cancelled the print job is aborted before the next page and
// ECancelled is thrown.
bool PrintReportPages(QPrinter& printer, std::span<const TPage> pages, int from, int to,
                      TProgress& progress = NoProgress());

} // namespace vorn
