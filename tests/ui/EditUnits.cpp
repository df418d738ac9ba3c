// The units dialog: it shows the current units, OK applies the choice and tells every
// window, Cancel changes nothing and tells nobody.
#include <QComboBox>
#include <QtTest>

#include "UiFixture.h"
#include "core/measure/Units.h"
#include "core/platform/MessageBus.h"
#include "ui/app/MenuCommands.h"
#include "ui/measure/EditUnits.h"

using namespace vorn;

namespace {
struct TRecorder : TMessageTarget {
  std::vector<int> Got;
  void HandleMessage(int message) override { Got.push_back(message); }
};
} // namespace

class TestEditUnits : public QObject {
  Q_OBJECT
  test::TUiFixture F;
  TUnits Units;
  std::unique_ptr<TUnitsGuard> Guard;
  TRecorder Window;

private slots:
  void init() {
    F.Begin();
    Units = TUnits();
    Units.SetAll(2, 1, 1, 2, 3); // mm, cm/s, ltr/hr, gal
    Guard = std::make_unique<TUnitsGuard>(Units);
    MessageBus().Register(&Window);
    Window.Got.clear();
  }
  void cleanup() {
    MessageBus().Deliver();
    MessageBus().Unregister(&Window);
    Guard.reset();
    F.End();
  }

  void showsTheCurrentUnits() {
    TfrmEditUnits dialog;
    QCOMPARE(dialog.windowTitle(), QString("Set units"));
    const int counts[5] = {5, 5, 7, 4, 7};
    const char* shown[5] = {"mm", "cm/s", "ltr", "hr", "gal"};
    for (int i = 0; i < 5; ++i) {
      QVERIFY(!dialog.List(i)->isEditable());
      QCOMPARE(dialog.List(i)->count(), counts[i]);
      QCOMPARE(dialog.List(i)->currentText(), QString(shown[i]));
    }
  }

  void okAppliesTheChoiceAndTellsEveryWindow() {
    TfrmEditUnits dialog;
    dialog.List(0)->setCurrentIndex(0);
    dialog.List(2)->setCurrentIndex(0);
    dialog.List(3)->setCurrentIndex(3);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(CurrentUnits().UnitLabel(ukLength), std::string("m"));
    QCOMPARE(CurrentUnits().UnitLabel(ukFlow), std::string("m3/day"));
    QCOMPARE(CurrentUnits().UnitLabel(ukVolume), std::string("gal"));
    QVERIFY(Window.Got.empty()); // posted, delivered later
    MessageBus().Deliver();
    QCOMPARE(Window.Got, std::vector<int>{UM_UNITSCHANGED});
  }

  void cancelChangesNothing() {
    TfrmEditUnits dialog;
    dialog.List(0)->setCurrentIndex(4);
    dialog.reject();
    QCOMPARE(CurrentUnits().GetAll(), (std::array<std::uint8_t, 5>{2, 1, 1, 2, 3}));
    MessageBus().Deliver();
    QVERIFY(Window.Got.empty());
  }

  void settingsMenuCommand() {
    TMenuRegistry registry;
    RegisterUnitsCommands(registry);
    const TMenuCommand* c = registry.Find("settings.units");
    QVERIFY(c);
    QCOMPARE(c->Menu, std::string("Settings"));
    QCOMPARE(c->Caption, std::string("U&nits"));
    QCOMPARE(c->Order, 200);
  }
};

QTEST_MAIN(TestEditUnits)
#include "EditUnits.moc"
