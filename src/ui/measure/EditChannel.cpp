#include "ui/measure/EditChannel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/platform/Prompts.h"
#include "ui/app/HelpWindow.h"
#include "ui/platform/EntryFields.h"
#include "ui/platform/QtText.h"

namespace vorn {

namespace {
QString T(const char* key) { return Q(Text(key)); }
} // namespace

TfrmEditChannel::TfrmEditChannel(const TChannel& channel, QWidget* parent)
    : QDialog(parent), FModel(channel) {
  setObjectName("frmEditChannel");
  setWindowTitle(T("UI_CHANNELCAPTION"));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  Shapes = new QComboBox(this);
  Shapes->setObjectName("cbShape");
  for (const std::string& name : ShapeNames())
    Shapes->addItem(Q(name));
  Shapes->setCurrentIndex(FModel.Shape() < ShapeNames().size() ? FModel.Shape() : 0);
  Shapes->setAccessibleName(T("UI_CHANNELSHAPE"));
  auto* shapeLabel = new QLabel(T("UI_CHANNELSHAPE"), this);
  shapeLabel->setBuddy(Shapes);
  grid->addWidget(shapeLabel, 0, 0);
  grid->addWidget(Shapes, 0, 1, 1, 2);
  for (int i = 0; i < 3; ++i) {
    auto& label = Labels[static_cast<std::size_t>(i)];
    auto& field = Fields[static_cast<std::size_t>(i)];
    auto& unit = Units[static_cast<std::size_t>(i)];
    label = new QLabel(this);
    field = new TNumEdit(this);
    field->setObjectName(QString("edDim%1").arg(i + 1));
    field->SetDecimalPlaces(0);
    label->setBuddy(field);
    unit = new QLabel("mm", this);
    grid->addWidget(label, i + 1, 0);
    grid->addWidget(field, i + 1, 1);
    grid->addWidget(unit, i + 1, 2);
    connect(field, &TNumEdit::ValueEdited, this,
            [this, i] { FModel.SetRow(i, Fields[static_cast<std::size_t>(i)]->AsFloat()); });
  }
  FileLabel = new QLabel(T("_4TEXTFILE"), this);
  File = new QLineEdit(this);
  File->setObjectName("edFile");
  File->setAccessibleName(T("_4TEXTFILE"));
  FileLabel->setBuddy(File);
  Find = new QPushButton(T("UI_FIND"), this);
  Find->setObjectName("btnFind");
  Find->setAccessibleName(T("UI_FIND"));
  Find->setAutoDefault(false);
  grid->addWidget(FileLabel, 4, 0);
  grid->addWidget(File, 4, 1);
  grid->addWidget(Find, 4, 2);
  layout->addLayout(grid);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(T("_4OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(T("_4CANCEL"));
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmEditChannel::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(Shapes, &QComboBox::currentIndexChanged, this, [this](int index) {
    TakeRows();
    FModel.SetShape(static_cast<std::uint8_t>(std::max(index, 0)));
    Arrange();
  });
  connect(File, &QLineEdit::textEdited, this,
          [this](const QString& text) { FModel.SetFileText(text.toStdString()); });
  connect(Find, &QPushButton::clicked, this, [this] {
    try {
      if (FModel.FindFile()) File->setText(Q(FModel.FileText()));
    } catch (const EUnexpectedPrompt&) {
      throw;
    } catch (const std::exception& e) {
      Warn(e.what());
    }
  });
  // F1 on the file field and its button opens their topic; the dialog has no Help button.
  for (QWidget* w : {static_cast<QWidget*>(File), static_cast<QWidget*>(Find)})
    w->setProperty("helpTopic", ChannelFileHelpTopic);
  auto* help = new QAction(this);
  help->setShortcut(QKeySequence::HelpContents);
  help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(help, &QAction::triggered, this, [this] {
    QWidget* focus = focusWidget();
    if (focus == File || focus == Find) ShowHelpTopic(ChannelFileHelpTopic);
  });
  addAction(help);

  setTabOrder(Shapes, Fields[0]);
  setTabOrder(Fields[0], Fields[1]);
  setTabOrder(Fields[1], Fields[2]);
  setTabOrder(Fields[2], File);
  setTabOrder(File, Find);
  Arrange();
}

void TfrmEditChannel::TakeRows() {
  for (int i = 0; i < 3; ++i)
    FModel.SetRow(i, Fields[static_cast<std::size_t>(i)]->AsFloat());
}

void TfrmEditChannel::Arrange() {
  const bool custom = FModel.Shape() == csCustom;
  const auto keys = DimensionRowKeys(FModel.Shape());
  for (int i = 0; i < 3; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const bool enabled = FModel.RowEnabled(i);
    const QString label = enabled ? Q(Text(std::string(keys[k]))) : QString();
    Labels[k]->setText(label);
    Fields[k]->SetAsFloat(FModel.Row(i));
    Fields[k]->setEnabled(enabled);
    Fields[k]->setAccessibleName(enabled ? label : QString("Dimension %1").arg(i + 1));
    Labels[k]->setVisible(!custom);
    Fields[k]->setVisible(!custom);
    Units[k]->setVisible(!custom);
  }
  FileLabel->setVisible(custom);
  File->setVisible(custom);
  Find->setVisible(custom);
  File->setText(Q(FModel.FileText()));
  adjustSize();
}

void TfrmEditChannel::accept() {
  TakeRows();
  FModel.SetFileText(File->text().toStdString());
  bool ok = false;
  try {
    ok = FModel.Accept();
  } catch (const EUnexpectedPrompt&) {
    throw;
  } catch (const std::exception& e) {
    Warn(e.what());
  }
  // The rows show what was stored: whole numbers.
  for (int i = 0; i < 3; ++i)
    if (FModel.RowEnabled(i))
      Fields[static_cast<std::size_t>(i)]->SetAsFloat(FModel.Channel().GetDim(i));
  if (ok) QDialog::accept();
}

bool EditChannel(TChannel& channel, QWidget* parent) {
  TfrmEditChannel dialog(channel, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  channel = dialog.Model().Channel();
  return true;
}

} // namespace vorn
