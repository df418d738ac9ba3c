#pragma once
// Progress of long work in VornA: a TProgress shown as a progress dialog with Cancel, which
// appears only when the work lasts longer than about a second. Pressing Cancel makes
// Cancelled() true; the work then stops at its next check (ECancelled) and leaves
// documents as they were.
//   TProgressDialog progress(this);
//   File->Load(path, progress);   // throws ECancelled when the user stopped it
#include <QString>
#include <chrono>
#include <memory>

#include "core/platform/Progress.h"

class QProgressDialog;
class QWidget;

namespace vorn {

class TProgressDialog : public TProgress {
public:
  // Waits this long before showing itself.
  static constexpr std::chrono::milliseconds ShowAfter{1000};

  explicit TProgressDialog(QWidget* parent, const QString& caption = {});
  ~TProgressDialog() override;

  void Start(std::string_view text, std::int64_t total) override;
  void Advance(std::int64_t done) override;
  bool Cancelled() const override;

  // The dialog (created at once, shown only after ShowAfter); tests press its Cancel.
  QProgressDialog* Dialog() const { return Box.get(); }

private:
  std::unique_ptr<QProgressDialog> Box;
  std::int64_t Total = 0;
  // Steps are scaled into the dialog's int range.
  int Scale(std::int64_t done) const;
};

} // namespace vorn
