#include "ui/measure/EditUnits.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/StringTable.h"
#include "core/measure/Units.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/app/MenuCommands.h"

namespace vorn {

TfrmEditUnits::TfrmEditUnits(QWidget* parent) : QDialog(parent) {
  setObjectName("frmEditUnits");
  setWindowTitle("Set units");
  setModal(true);

  struct TField {
    const char* Label;
    const char* Name;
    int Selector;
  };
  static constexpr TField Fields[5] = {{"Length", "cbLength", ulsLength},
                                       {"Velocity", "cbVelocity", ulsVelocity},
                                       {"Flow Rate", "cbFlowVol", ulsVolume},
                                       {"per", "cbFlowPer", ulsTime},
                                       {"Volume", "cbVolume", ulsVolume}};
  const auto current = CurrentUnits().GetAll();

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  for (std::size_t i = 0; i < std::size(Fields); ++i) {
    auto* list = new QComboBox(this);
    list->setObjectName(Fields[i].Name);
    list->setEditable(false); // only the listed choices
    std::vector<std::string> labels;
    TUnits::ListLabels(labels, Fields[i].Selector);
    for (const auto& label : labels)
      list->addItem(QString::fromStdString(label));
    list->setCurrentIndex(current[i] < labels.size() ? current[i] : 0);
    form->addRow(Fields[i].Label, list);
    Lists[i] = list;
  }
  layout->addLayout(form);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                       QDialogButtonBox::Help);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromStdString(Text("_4OK")));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromStdString(Text("_4CANCEL")));
  buttons->button(QDialogButtonBox::Help)->setText("&Help");
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmEditUnits::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(UnitsHelpTopic); });
  layout->addWidget(buttons);
}

std::array<std::uint8_t, 5> TfrmEditUnits::Selected() const {
  std::array<std::uint8_t, 5> indices{};
  for (std::size_t i = 0; i < Lists.size(); ++i)
    indices[i] = static_cast<std::uint8_t>(std::max(Lists[i]->currentIndex(), 0));
  return indices;
}

void TfrmEditUnits::accept() {
  const auto s = Selected();
  CurrentUnits().SetAll(s[0], s[1], s[2], s[3], s[4]);
  CurrentUnits().NotifyUnitsChanged();
  QDialog::accept();
}

void ShowUnitsDialog(QWidget* parent) {
  TfrmEditUnits dialog(parent);
  dialog.exec();
}

void RegisterUnitsCommands(TMenuRegistry& registry) {
  registry.Add({.Id = "settings.units",
                .Menu = "Settings",
                .Caption = "U&nits",
                .Order = 200,
                .Run = [](TfrmMain& w) { ShowUnitsDialog(&w); }});
}

} // namespace vorn
