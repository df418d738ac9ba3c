// The channel dialog and the custom section editor as the user meets them: the rows by
// shape and the checks on OK, typing into the point grid, Control+Insert and
// Control+Delete, and the save question when the editor closes.
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "UiFixture.h"
#include "core/app/Projects.h"
#include "core/platform/MessageBus.h"
#include "ui/app/MainWindow.h"
#include "ui/measure/CustomSection.h"
#include "ui/measure/EditChannel.h"
#include "ui/platform/EntryFields.h"

using namespace vorn;

class ChannelDialogs : public QObject {
  Q_OBJECT
  test::TUiFixture F;

  static void PressOk(TfrmEditChannel& d) {
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  }
  // Opens the cell's editor as a click would, types text into it and commits it with Enter.
  // Returns what the editor held before Enter.
  static QString TypeInCell(QTableView* grid, int row, int col, const QString& text) {
    const QModelIndex index = grid->model()->index(row, col);
    grid->setFocus();
    grid->setCurrentIndex(index);
    if (!grid->indexWidget(index)) grid->edit(index);
    auto* cell = qobject_cast<QLineEdit*>(grid->indexWidget(index));
    if (!cell) return "(no editor)";
    cell->selectAll();
    QTest::keyClicks(cell, text);
    const QString typed = cell->text();
    QTest::keyClick(cell, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return typed;
  }
  static void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
  }

private slots:
  void init() {
    F.Begin();
    ProjectList().SetWorkingDirectory(F.Temp.path().toStdString());
  }
  void cleanup() { F.End(); }

  void channelChecksInOrderAndKeepsTheDialogOpen() {
    TChannel channel;
    TfrmEditChannel d(channel);
    d.show();
    d.ShapeList()->setCurrentIndex(csRectangular);
    QCOMPARE(d.FieldLabel(0)->text(), QString("Width"));
    QCOMPARE(d.FieldLabel(1)->text(), QString("Height"));
    QVERIFY(!d.Field(2)->isEnabled());
    QVERIFY(!d.FileField()->isVisible());

    struct TCase {
      const char* Width;
      const char* Height;
      const char* Message;
    };
    const TCase cases[] = {
        {"0", "500", "box Warning !: Channel dimensions must be greater than 0."},
        {"5000", "500", "box Warning !: Channel dimensions must be less than 4096mm"},
        {"5000", "0", "box Warning !: Channel dimensions must be greater than 0."},
    };
    for (const auto& c : cases) {
      Type(d.Field(0), c.Width);
      Type(d.Field(1), c.Height);
      F.Script->Box(0);
      PressOk(d);
      QVERIFY2(d.isVisible(), c.Width);
      QCOMPARE(QString::fromStdString(F.Script->Log.back()), QString(c.Message));
    }
    Type(d.Field(0), "4096");
    Type(d.Field(1), "900");
    PressOk(d);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.Model().Channel().GetDim(0), 4096);
    QCOMPARE(d.Model().Channel().GetDim(1), 900);
  }

  void customChannelNeedsAnExistingFile() {
    TChannel channel;
    TfrmEditChannel d(channel);
    d.show();
    d.ShapeList()->setCurrentIndex(csCustom);
    QVERIFY(d.FileField()->isVisible());
    QVERIFY(d.FindButton()->isVisible());
    QVERIFY(!d.Field(0)->isVisible());
    Type(d.FileField(), "nothere.pip");
    F.Script->Box(0);
    PressOk(d);
    QVERIFY(d.isVisible());
    QCOMPARE(QString::fromStdString(F.Script->Log.back()),
             QString("box Warning !: The custom channel section file does not exist."));
    // A cancelled Find changes nothing.
    F.Script->Open("", false);
    d.FindButton()->click();
    QCOMPARE(d.FileField()->text(), QString("nothere.pip"));
  }

  void sectionEditorFromTheToolsMenu() {
    TfrmMain main;
    main.show();
    QAction* command = main.Command("tools.customchannel");
    QVERIFY(command && command->isVisible());
    command->trigger();
    auto* editor = qobject_cast<TfrmCustomSection*>(main.ActiveChild());
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QString("Custom channel section"));
    QVERIFY(main.Command("file.save")->isEnabled());
    QVERIFY(!main.Command("file.exportcsv")->isEnabled());

    // Typing 12a into a depth cell: the message, and 12 stays.
    QTableView* grid = editor->Grid();
    F.Script->Box(0);
    QCOMPARE(TypeInCell(grid, 0, TSectionEditor::ColDepth, "12a"), QString("12"));
    QCOMPARE(QString::fromStdString(F.Script->Log.back()),
             QString("box Error!: Incorrect data - 12a is not an integer"));
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("12"));
    TypeInCell(grid, 0, TSectionEditor::ColLeft, "100");
    QCOMPARE(grid->model()->rowCount(), 1);
    TypeInCell(grid, 0, TSectionEditor::ColRight, "150");
    // The row is complete: numbered 1, a new entry row follows.
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("1"));
    QCOMPARE(grid->model()->index(1, 0).data().toString(), QString("*"));
    QCOMPARE(grid->model()->index(0, 3).data().toString(), QString("150"));
    QVERIFY(editor->HasUnsavedWork());

    // Control+Insert and Control+Delete on the grid.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(grid->model()->index(1, 1).data().toString(), QString("12"));
    grid->setCurrentIndex(grid->model()->index(0, 1)); // the new empty row
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("12"));

    // Closing asks; Cancel keeps the window, No closes it.
    F.Script->Box(2);
    main.CloseActiveChild();
    QCOMPARE(main.MdiArea()->subWindowList().size(), 1);
    QCOMPARE(QString::fromStdString(F.Script->Log.back()),
             QString("box Warning: Save changes to file?"));
    F.Script->Box(1);
    main.CloseActiveChild();
    QTRY_COMPARE(main.MdiArea()->subWindowList().size(), 0);
  }

  // Every control the keyboard reaches has a name a screen reader can say.
  void everyControlIsNamed() {
    TChannel channel;
    TfrmEditChannel dialog(channel);
    TfrmCustomSection editor;
    for (QWidget* window : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&editor)})
      for (int shape : {int(csTrapezoidal), int(csCustom)}) {
        dialog.ShapeList()->setCurrentIndex(shape);
        window->show();
        for (QWidget* w : window->findChildren<QWidget*>()) {
          if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || !w->isEnabled()) continue;
          if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
              qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w))
            QVERIFY2(!w->accessibleName().isEmpty() ||
                         (qobject_cast<QAbstractButton*>(w) &&
                          !qobject_cast<QAbstractButton*>(w)->text().isEmpty()),
                     qPrintable(window->objectName() + ": " + w->objectName()));
        }
      }
  }

  void sectionFilesOpenInTheEditor() {
    TChannel c(csCustom, 30);
    c.SetTitle("Outfall");
    c.SetPoint(0, {0, 50, 50});
    c.SetPoint(1, {400, 200, 250});
    c.SetPointCount(2);
    const std::string path = F.Path("outfall.pip").toStdString();
    c.SaveSection(path);

    TfrmMain main;
    main.show();
    const auto results = main.OpenFiles({path});
    QCOMPARE(int(results.at(0)), int(TOpenResult::Opened));
    auto* editor = qobject_cast<TfrmCustomSection*>(main.ActiveChild());
    QVERIFY(editor);
    QCOMPARE(editor->TitleField()->text(), QString("Outfall"));
    QCOMPARE(editor->SiltField()->text(), QString("30"));
    QCOMPARE(editor->Grid()->model()->rowCount(), 3);
    QCOMPARE(editor->Grid()->model()->index(1, 3).data().toString(), QString("250"));
    QVERIFY(!editor->HasUnsavedWork());
    // The title changed: Save writes the same file without asking for a name.
    editor->TitleField()->setFocus();
    QTest::keyClicks(editor->TitleField(), "2");
    QVERIFY(editor->HasUnsavedWork());
    main.Command("file.save")->trigger();
    MessageBus().Deliver();
    QVERIFY(!editor->HasUnsavedWork());
    TChannel back;
    back.LoadSection(path);
    QCOMPARE(QString::fromStdString(back.GetTitle()), QString("Outfall2"));
    QCOMPARE(back.PointCount(), 2);
  }
};

QTEST_MAIN(ChannelDialogs)
#include "ChannelDialogs.moc"
