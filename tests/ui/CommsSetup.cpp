// The comms settings dialog: what it shows from the settings file, saving on leaving a
// tab, the port check with a device list that holds a pseudo-terminal, a field that is
// not a number, and the closing question.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QtTest>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "UiFixture.h"
#include "core/app/SettingsFile.h"
#include "ui/comms/CommsSetupDialog.h"

using namespace vorn;

namespace {

// Types a text into a field and leaves it, as the user does.
void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  emit edit->editingFinished();
}

} // namespace

class TestCommsSetup : public QObject {
  Q_OBJECT
  test::TUiFixture F;

private slots:
  void init() { F.Begin(); }
  void cleanup() { F.End(); }

  void freshSettingsShowDefaultsAndTabChangeSavesTheModem() {
    TfrmCommsSetup d(nullptr, SettingsFile(), F.Path("root").toStdString());
    QCOMPARE(d.windowTitle(), QString("Comms settings"));
    QCOMPARE(d.Tabs()->count(), 2);
    QCOMPARE(d.Tabs()->tabText(0), QString("Modem"));
    QCOMPARE(d.Tabs()->tabText(1), QString("Serial link"));
    QCOMPARE(d.BaudBox()->currentText(), QString("1200"));
    QCOMPARE(d.DataBitsEdit()->text(), QString("8"));
    QCOMPARE(d.ParityBox()->currentText(), QString("None"));
    QCOMPARE(d.HandshakeBox()->currentText(), QString("None"));
    QCOMPARE(d.PortEdit()->text(), QString("1"));
    QCOMPARE(d.StopBitsEdit()->text(), QString("0"));
    QCOMPARE(d.DeviceBox()->currentText(), QString("/dev/ttyS0"));
    QVERIFY(!d.PhoneBook()->isHidden());
    QCOMPARE(d.PhoneBook()->horizontalHeaderItem(1)->text(), QString("Number"));

    d.BaudBox()->setCurrentIndex(6);
    emit d.BaudBox()->activated(6);
    d.PhoneBook()->item(1, 0)->setText("Depot");
    d.PhoneBook()->item(1, 1)->setText("01632 960123");
    d.Tabs()->setCurrentIndex(1);
    SettingsFile s;
    QCOMPARE(QString::fromStdString(s.GetText("Comms0", "Baud", "")), QString("9600"));
    QCOMPARE(QString::fromStdString(s.GetText("PhoneBook", "Number2", "")),
             QString("01632 960123"));
    QVERIFY(d.PhoneBook()->isHidden());
    QCOMPARE(d.BaudBox()->currentText(), QString("1200")); // the serial link's own

    // Back on the modem tab its stored values and the phone book show again.
    d.Tabs()->setCurrentIndex(0);
    QCOMPARE(d.BaudBox()->currentText(), QString("9600"));
    QCOMPARE(d.PhoneBook()->item(1, 0)->text(), QString("Depot"));
    F.Script->Box(1); // modified: "Save changes?" No
    d.CloseButton()->click();
  }

  void portCheckAndDeviceListWithAPseudoTerminal() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    ::grantpt(master);
    ::unlockpt(master);
    const QString pts = QString::fromLocal8Bit(::ptsname(master));
    QDir().mkpath(F.Path("root/dev"));
    QFile(F.Path("root/dev/ttyUSB0")).open(QIODevice::WriteOnly);

    TfrmCommsSetup d(nullptr, SettingsFile(), F.Path("root").toStdString());
    QCOMPARE(d.DeviceBox()->count(), 2);
    QCOMPARE(d.DeviceBox()->itemText(1), QString("/dev/ttyUSB0"));

    TypeInto(d.PortEdit(), "25");
    QCOMPARE(d.PortEdit()->text(), QString("20"));
    QCOMPARE(d.PortCheckLabel()->text(), QString("Port is invalid"));
    QCOMPARE(d.DeviceBox()->currentText(), QString("/dev/ttyS19"));

    d.DeviceBox()->setCurrentText(pts);
    emit d.DeviceBox()->lineEdit()->editingFinished();
    QCOMPARE(d.PortCheckLabel()->text(), QString());
    QVERIFY2(!d.PortEdit()->isEnabled(), "a device chosen by name stands for the number");
    QVERIFY(d.DeviceBox()->findText(pts) >= 0);

    // "Save Changes" writes the device and closes without a question.
    d.show();
    d.SaveButton()->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(QString::fromStdString(SettingsFile().GetText("Comms0", "PortDevice", "")), pts);
    ::close(master);

    TfrmCommsSetup again(nullptr, SettingsFile(), F.Path("root").toStdString());
    QCOMPARE(again.DeviceBox()->currentText(), pts);
    QCOMPARE(again.DeviceBox()->itemText(0), pts); // kept at the head of the list
  }

  void numberFieldsClampOrRefuse() {
    TfrmCommsSetup d(nullptr, SettingsFile(), F.Path("root").toStdString());
    TypeInto(d.DataBitsEdit(), "3");
    QCOMPARE(d.DataBitsEdit()->text(), QString("5"));
    TypeInto(d.StopBitsEdit(), "12");
    QCOMPARE(d.StopBitsEdit()->text(), QString("8"));
    F.Script->Plain();
    TypeInto(d.DataBitsEdit(), "eight");
    QCOMPARE(QString::fromStdString(F.Script->Log.back()),
             QString("plain 'eight' is not a valid whole number."));
    QCOMPARE(d.DataBitsEdit()->text(), QString("eight")); // the field keeps its text
    QCOMPARE(d.Model().DataBits, 5);
    F.Script->Box(2); // Cancel: stays open
    d.show();
    d.CloseButton()->click();
    QVERIFY(d.isVisible());
    F.Script->Box(0); // Yes: saves and closes
    d.reject();
    QVERIFY(!d.isVisible());
    QCOMPARE(SettingsFile().GetInt("Comms0", "DataBits", 0), 5);
    QCOMPARE(SettingsFile().GetInt("Comms0", "StopBits", 0), 8);
  }

  void unmodifiedClosesWithoutAQuestion() {
    TfrmCommsSetup d(nullptr, SettingsFile(), F.Path("root").toStdString());
    d.show();
    d.Tabs()->setCurrentIndex(1); // saving on a tab change is no modification
    d.CloseButton()->click();
    QVERIFY(!d.isVisible());
    QVERIFY(F.Script->Log.empty());
  }
};

QTEST_MAIN(TestCommsSetup)
#include "CommsSetup.moc"
