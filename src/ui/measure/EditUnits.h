#pragma once
// The units dialog "Set units": five drop-down lists choosing the display units of
// lengths, velocities, flow rates (volume "per" time) and volumes. OK makes the choice
// CurrentUnits and tells every window; Cancel changes nothing.
#include <QDialog>

#include <array>
#include <cstdint>

class QComboBox;

namespace vorn {

class TMenuRegistry;

// Help topic of the dialog and its fields.
inline constexpr int UnitsHelpTopic = 4000;

class TfrmEditUnits : public QDialog {
  Q_OBJECT
public:
  // The lists show CurrentUnits().GetAll().
  explicit TfrmEditUnits(QWidget* parent = nullptr);

  // The five lists: Length, Velocity, Flow Rate, per, Volume (tests).
  QComboBox* List(int index) const { return Lists[static_cast<std::size_t>(index)]; }
  // The indices selected, in SetAll's order.
  std::array<std::uint8_t, 5> Selected() const;

public slots:
  // CurrentUnits().SetAll(the selection), NotifyUnitsChanged(), close.
  void accept() override;

private:
  std::array<QComboBox*, 5> Lists{};
};

// Shows the dialog modally.
void ShowUnitsDialog(QWidget* parent);

// Adds the Settings command "U&nits" (order 200) that shows the dialog.
void RegisterUnitsCommands(TMenuRegistry& registry);

} // namespace vorn
