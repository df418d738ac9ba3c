#include "ui/platform/EntryFields.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "core/app/StringTable.h"
#include "core/platform/Locale.h"
#include "ui/app/HelpWindow.h"
#include "ui/platform/Metrics.h"
#include "ui/platform/QtText.h"

namespace vorn {

namespace {
QDate ToQDate(TDateTime day) {
  const TDateTimeFields f = DecodeDateTime(day);
  return QDate(f.Year, f.Month, f.Day);
}

TDateTime FromQDate(QDate d) { return EncodeDate(d.year(), d.month(), d.day()); }
} // namespace

// ---------------------------------------------------------------------------------------
// TNumEdit

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Model.ShowMessage = [this](const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), Q(text), QMessageBox::Ok,
                    window());
    box.exec();
  };
  Model.OnExitEmpty = [this] { emit ExitEmpty(); };
  // textEdited comes only from the user (keys, paste, drop), never from setText.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    const bool kept = Model.TextEdited(text.toStdString(), cursorPosition());
    if (!kept) ShowModel();
    if (kept) emit ValueEdited();
  });
}

void TNumEdit::ShowModel() {
  const QString shown = Q(Model.Shown());
  if (text() != shown) setText(shown);
  setCursorPosition(Model.Caret());
}

bool TNumEdit::SetValue(const QString& text) {
  const bool ok = Model.SetValue(text.toStdString());
  ShowModel();
  return ok;
}

void TNumEdit::SetAsFloat(long double x) {
  Model.SetAsFloat(x);
  ShowModel();
}

void TNumEdit::SetDecimalPlaces(int n) {
  Model.SetDecimalPlaces(n);
  ShowModel();
}

QSize TNumEdit::sizeHint() const {
  const int height = static_cast<int>(std::lround(1.8 * fontMetrics().height()));
  return {DesignPixels(this, 80), height};
}

QSize TNumEdit::minimumSizeHint() const {
  return {fontMetrics().averageCharWidth() * 4, sizeHint().height()};
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Entering the field selects its whole text (after Qt has placed the caret).
  QTimer::singleShot(0, this, [this] {
    if (hasFocus()) selectAll();
  });
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
  // A message box or another program taking the focus is no leaving of the field.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    Model.Exit();
    ShowModel();
  }
  QLineEdit::focusOutEvent(event);
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Model.Exit();
    ShowModel();
  }
  QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------
// TZelEditBtn

TZelEditBtn::TZelEditBtn(QWidget* parent) : QLineEdit(parent), Btn(new QToolButton(this)) {
  Btn->setText("...");
  Btn->setCursor(Qt::ArrowCursor);
  Btn->setFocusPolicy(Qt::NoFocus);
  Btn->setAccessibleName(Q(Text("UI_BUTTONFIELDHINT")));
  Btn->setToolTip(Q(Text("UI_BUTTONFIELDHINT")));
  connect(Btn, &QToolButton::clicked, this, &TZelEditBtn::ButtonClicked);
  PlaceButton();
}

void TZelEditBtn::PlaceButton() {
  // Twice the font size wide, as high as the inside of the field.
  const int width = 2 * QFontInfo(font()).pixelSize();
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const int inside = std::max(height() - 2 * frame, 1);
  Btn->setGeometry(this->width() - frame - width, frame, width, inside);
  setTextMargins(0, 0, width, 0);
}

void TZelEditBtn::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceButton();
}

void TZelEditBtn::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) PlaceButton();
}

void TZelEditBtn::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept(); // swallowed
    return;
  }
  // The keyboard way to the button.
  if (event->key() == Qt::Key_F4 ||
      (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier)) {
    emit ButtonClicked();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------
// The date picker

TfrmZelCal::TfrmZelCal(TDateTime date, TDateTime maxDate, QWidget* parent)
    : QDialog(parent), Model(date, maxDate), Label(new QLabel(this)),
      Calendar(new QCalendarWidget(this)), Prev(new QToolButton(this)),
      NextBtn(new QToolButton(this)), MonthToggle(new QPushButton(this)),
      YearToggle(new QPushButton(this)) {
  setObjectName("frmZelCal");
  setWindowTitle(Q(Text("UI_CAL_CAPTION")));
  const QLocale locale;
  for (int m = 1; m <= 12; ++m)
    MonthNames[static_cast<std::size_t>(m - 1)] =
        locale.standaloneMonthName(m, QLocale::LongFormat).toStdString();

  Label->setAlignment(Qt::AlignCenter);
  Label->setObjectName("DateLabel");

  Calendar->setFirstDayOfWeek(Qt::Sunday);
  Calendar->setGridVisible(false);
  Calendar->setNavigationBarVisible(false);
  Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  Calendar->setToolTip(Q(Text("UI_CAL_GRIDHINT")));
  Calendar->setAccessibleName(Q(Text("UI_CAL_DAYS")));
  Calendar->setMinimumDate(QDate(1, 1, 1));
  if (Model.MaxDate() < TDatePicker::NoMaximum) Calendar->setMaximumDate(ToQDate(Model.MaxDate()));
  // The grid's own keys go through the picker's rules.
  if (auto* view = Calendar->findChild<QTableView*>()) view->installEventFilter(this);

  MonthToggle->setText(Q(Text("UI_CAL_MONTH")));
  MonthToggle->setToolTip(Q(Text("UI_CAL_MONTHHINT")));
  MonthToggle->setCheckable(true);
  MonthToggle->setChecked(true);
  MonthToggle->setAutoDefault(false);
  YearToggle->setText(Q(Text("UI_CAL_YEAR")));
  YearToggle->setToolTip(Q(Text("UI_CAL_YEARHINT")));
  YearToggle->setCheckable(true);
  YearToggle->setAutoDefault(false);
  // One of the two is down at a time.
  connect(MonthToggle, &QPushButton::clicked, this, [this] {
    Model.YearSteps = false;
    MonthToggle->setChecked(true);
    YearToggle->setChecked(false);
  });
  connect(YearToggle, &QPushButton::clicked, this, [this] {
    Model.YearSteps = true;
    YearToggle->setChecked(true);
    MonthToggle->setChecked(false);
  });

  Prev->setArrowType(Qt::LeftArrow);
  Prev->setToolTip(Q(Text("UI_CAL_PREVHINT")));
  Prev->setAccessibleName(Q(Text("UI_CAL_PREVHINT")));
  NextBtn->setArrowType(Qt::RightArrow);
  NextBtn->setToolTip(Q(Text("UI_CAL_NEXTHINT")));
  NextBtn->setAccessibleName(Q(Text("UI_CAL_NEXTHINT")));
  connect(Prev, &QToolButton::clicked, this, [this] {
    Model.Previous();
    Show();
  });
  connect(NextBtn, &QToolButton::clicked, this, [this] {
    Model.Next();
    Show();
  });
  connect(Calendar, &QCalendarWidget::clicked, this, [this](QDate d) {
    if (Showing) return;
    Model.Click(FromQDate(d));
    Show();
  });
  connect(Calendar, &QCalendarWidget::activated, this, [this](QDate d) {
    Model.Click(FromQDate(d));
    Show();
    accept();
  });

  auto* ok = new QPushButton(Q(Text("UI_CAL_OK")), this);
  ok->setDefault(true);
  ok->setToolTip(Q(Text("UI_CAL_OKHINT")));
  auto* cancel = new QPushButton(Q(Text("UI_CAL_CANCEL")), this);
  auto* help = new QPushButton(Q(Text("UI_CAL_HELP")), this);
  help->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { ShowHelpTopic(HelpTopic); });

  auto* top = new QHBoxLayout;
  top->addWidget(Prev);
  top->addWidget(Label, 1);
  top->addWidget(NextBtn);
  auto* toggles = new QHBoxLayout;
  toggles->addWidget(MonthToggle);
  toggles->addWidget(YearToggle);
  toggles->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Calendar, 1);
  layout->addLayout(toggles);
  layout->addLayout(buttons);

  setTabOrder(Calendar, MonthToggle);
  setTabOrder(MonthToggle, YearToggle);
  setTabOrder(YearToggle, Prev);
  setTabOrder(Prev, NextBtn);
  setTabOrder(NextBtn, ok);
  setTabOrder(ok, cancel);
  setTabOrder(cancel, help);
  resize(std::max(DesignPixels(this, 218), sizeHint().width()),
         std::max(DesignPixels(this, 199), sizeHint().height()));
  Show();
  Calendar->setFocus();
}

void TfrmZelCal::Show() {
  Showing = true;
  const QDate d = ToQDate(Model.Date());
  Calendar->setCurrentPage(d.year(), d.month());
  Calendar->setSelectedDate(d);
  Label->setText(Q(Model.Label(MonthNames)));
  NextBtn->setEnabled(Model.NextEnabled());
  Showing = false;
}

bool TfrmZelCal::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool ctrl = key->modifiers() & Qt::ControlModifier;
  using K = TDatePicker::TKey;
  std::optional<K> k;
  switch (key->key()) {
  case Qt::Key_Left:
    k = K::Left;
    break;
  case Qt::Key_Right:
    k = K::Right;
    break;
  case Qt::Key_Up:
    k = K::Up;
    break;
  case Qt::Key_Down:
    k = K::Down;
    break;
  case Qt::Key_PageUp:
    k = ctrl ? K::CtrlPageUp : K::PageUp;
    break;
  case Qt::Key_PageDown:
    k = ctrl ? K::CtrlPageDown : K::PageDown;
    break;
  case Qt::Key_Home:
    k = K::Home;
    break;
  case Qt::Key_End:
    k = K::End;
    break;
  default:
    return QDialog::eventFilter(watched, event);
  }
  Model.Key(*k);
  Show();
  return true;
}

std::function<void(TfrmZelCal&)>& TZelCal::ScriptForTesting() {
  static std::function<void(TfrmZelCal&)> script;
  return script;
}

TZelCal::TZelCal(QWidget* owner) : Owner(owner) {
  if (!owner || !owner->isWindow()) throw std::invalid_argument("Must create on a Tform");
}

bool TZelCal::Execute(TDateTime& date, int left, int top, TDateTime maxDate) {
  TfrmZelCal dialog(date, maxDate, Owner);
  dialog.HelpTopic = HelpTopic;
  dialog.move(Owner->mapToGlobal(QPoint(left, top)));
  if (auto& script = ScriptForTesting()) QTimer::singleShot(0, &dialog, [&] { script(dialog); });
  if (dialog.exec() != QDialog::Accepted) {
    date = 0;
    return false;
  }
  date = dialog.Picker().Date();
  return true;
}

} // namespace vorn
