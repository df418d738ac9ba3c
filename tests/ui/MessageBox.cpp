// The program's own message box: layout, answers to buttons, Escape and closing, and the
// standard boxes driven through the Qt prompts.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "UiFixture.h"
#include "core/app/MessageBoxes.h"
#include "ui/platform/MessageBoxDialog.h"
#include "ui/platform/QtPrompts.h"

using namespace vorn;

namespace {
// Presses a key in the modal box that will be open once the event loop runs.
void PressInNextBox(Qt::Key key) {
  QTimer::singleShot(0, [key] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
  });
}
} // namespace

class TestMessageBox : public QObject {
  Q_OBJECT
  test::TUiFixture F;

private slots:
  void init() { F.Begin(); }
  void cleanup() { F.End(); }

  void buttonRow_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("firstLeft");
    QTest::newRow("one") << 1 << 138;
    QTest::newRow("two") << 2 << 95;
    QTest::newRow("three") << 3 << 53;
  }
  void buttonRow() {
    QFETCH(int, n);
    QFETCH(int, firstLeft);
    TMessageBoxLayout l = LayoutMessageBox(n, 100, 13);
    QCOMPARE(l.Client, QSize(351, 99));
    QCOMPARE(int(l.Buttons.size()), n);
    for (int i = 0; i < n; ++i) {
      QCOMPARE(l.Buttons[i].left(), firstLeft + 85 * i);
      QCOMPARE(l.Buttons[i].top(), 64);
      QCOMPARE(l.Buttons[i].width(), 75);
    }
    // The row is centred on the client area.
    const int rowCentre = (l.Buttons.front().left() + l.Buttons.back().right() + 1) / 2;
    QVERIFY(qAbs(rowCentre - 175) <= 1);
  }

  void textWidthAndPlace() {
    // A short text keeps its own width, centred; a long one wraps at 80 % of 351.
    TMessageBoxLayout shortText = LayoutMessageBox(1, 100, 13);
    QCOMPARE(shortText.Text, QRect((351 - 100) / 2, 16, 100, 13));
    TMessageBoxLayout longText = LayoutMessageBox(1, 900, 39);
    QCOMPARE(longText.Text.width(), 281);
    QCOMPARE(longText.Text.left(), (351 - 281) / 2);
    QCOMPARE(longText.Client, QSize(351, 99));
    // A text too tall for the space above the buttons moves them down.
    TMessageBoxLayout tall = LayoutMessageBox(2, 900, 130);
    QVERIFY(tall.Buttons[0].top() > tall.Text.bottom());
    QCOMPARE(tall.Client.height() - tall.Buttons[0].top(), 99 - 64);
  }

  void captionsAreCutTo15() {
    QCOMPARE(CutButtonCaption("Yes"), QString("Yes"));
    QCOMPARE(CutButtonCaption("A very long caption indeed"), QString("A very long cap"));
    TfrmMessageBox box("Caption", "Text", {"Exactly fifteen", "Sixteen letters!"}, 1, 0);
    QCOMPARE(box.Buttons()[0]->text(), QString("Exactly fifteen"));
    QCOMPARE(box.Buttons()[1]->text(), QString("Sixteen letters"));
  }

  void answers() {
    {
      TfrmMessageBox box("Caption", "Press a button", {"Yes", "No", "Cancel"}, 1, 0);
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      QCOMPARE(box.size(), QSize(351, 99));
      QCOMPARE(box.windowTitle(), QString("Caption"));
      QCOMPARE(box.TextLabel()->text(), QString("Press a button"));
      QTest::mouseClick(box.Buttons()[2], Qt::LeftButton);
      QCOMPARE(box.result(), 2);
    }
    {
      TfrmMessageBox box("Caption", "Escape", {"Yes", "No", "Cancel"}, 2, 0);
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      QTest::keyClick(&box, Qt::Key_Escape);
      QCOMPARE(box.result(), 2);
      QVERIFY(!box.isVisible());
    }
    {
      TfrmMessageBox box("Caption", "Closed", {"Yes", "No"}, 1, 0);
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      box.close();
      QCOMPARE(box.result(), 1);
    }
    {
      // Enter presses the focused (default) button.
      TfrmMessageBox box("Caption", "Enter", {"Yes", "No"}, 1, 1);
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      QCOMPARE(QApplication::focusWidget(), box.Buttons()[1]);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QCOMPARE(box.result(), 1);
    }
  }

  void standardBoxesThroughQt() {
    TQtPrompts qt;
    TPromptsGuard guard(qt);
    // The mended rule: Escape in a Yes/No/Cancel box answers Cancel, never No.
    PressInNextBox(Qt::Key_Escape);
    QCOMPARE(ConfirmCancel("Save changes to x ?"), IDCANCEL);
    PressInNextBox(Qt::Key_Escape);
    QCOMPARE(Confirm("Sure?"), false);
    PressInNextBox(Qt::Key_Return);
    QCOMPARE(Confirm("Sure?"), true);
    PressInNextBox(Qt::Key_Return);
    QCOMPARE(ConfirmCancel("Save?"), IDYES);
  }
};

QTEST_MAIN(TestMessageBox)
#include "MessageBox.moc"
