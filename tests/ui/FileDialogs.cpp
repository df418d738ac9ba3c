// File dialogs by file kind: filters, default extensions, the names handed back, and the
// directory chooser's start.
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "UiFixture.h"
#include "ui/platform/FileKinds.h"
#include "ui/platform/QtPrompts.h"

using namespace vorn;

namespace {
// Runs f on the file dialog that will be open once the event loop runs.
void InNextDialog(std::function<void(QFileDialog&)> f) {
  QTimer::singleShot(0, [f] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) f(*d);
  });
}
} // namespace

class TestFileDialogs : public QObject {
  Q_OBJECT
  test::TUiFixture F;

private slots:
  void init() { F.Begin(); }
  void cleanup() { F.End(); }

  void defaultExtension_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("expected");
    QTest::newRow("replaced") << "/d/result.txt"
                              << "csv"
                              << "/d/result.csv";
    QTest::newRow("added") << "/d/data"
                           << "rpt"
                           << "/d/data.rpt";
    QTest::newRow("same in another case kept") << "/d/DATA.ADS"
                                               << "ads"
                                               << "/d/DATA.ADS";
    QTest::newRow("dot in a folder name") << "/d/site.1/file"
                                          << "aas"
                                          << "/d/site.1/file.aas";
    QTest::newRow("last dot only") << "/d/a.b.txt"
                                   << "csv"
                                   << "/d/a.b.csv";
    QTest::newRow("leading dot is no extension") << "/d/.notes"
                                                 << "txt"
                                                 << "/d/.notes.txt";
    QTest::newRow("no default extension") << "/d/any.thing"
                                          << ""
                                          << "/d/any.thing";
  }
  void defaultExtension() {
    QFETCH(QString, chosen);
    QFETCH(QString, ext);
    QFETCH(QString, expected);
    QCOMPARE(
        QString::fromStdString(NameWithDefaultExtension(chosen.toStdString(), ext.toStdString())),
        expected);
  }

  void filters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pattern shown") << "Vorn format (*.ads)|*.ads"
                                   << "Vorn format (*.ads)";
    QTest::newRow("pattern added") << "Rapport|*.rpt"
                                   << "Rapport (*.rpt)";
    QTest::newRow("list and pairs") << "All (*.bmp;*.ico)|*.bmp;*.ico|Icons (*.ico)|*.ico"
                                    << "All (*.bmp *.ico);;Icons (*.ico)";
    QTest::newRow("no pattern") << "broken"
                                << "* (*)";
  }
  void filters() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QtFilterFromText(text), expected);
  }

  void everyKindHasItsFilterText() {
    // The filter texts of the language file carry each kind's own pattern.
    for (int k = 0; k <= 11; ++k) {
      auto kind = static_cast<TFileKind>(k);
      const QString text = QString::fromStdString(Text(FileKindFilterKey(kind)));
      const QString ext = FileKindDefaultExtension(kind);
      const QString pattern = ext.isEmpty() ? "*.*" : "*." + ext;
      QVERIFY2(text.section('|', 1).contains(pattern), qPrintable(text));
      QVERIFY2(QtFilterFromText(text).contains("(" + pattern + ")"),
               qPrintable(QtFilterFromText(text)));
    }
    QCOMPARE(QString(FileKindFilterKey(TFileKind::Duv)), QString("OP_WRCFILTER"));
    QCOMPARE(QString(FileKindDefaultExtension(TFileKind::Duv)), QString("duv"));
  }

  void saveDialogHandsBackTheKindsExtension() {
    const QString dir = F.Path("work");
    QDir().mkpath(dir);
    ProjectList().CurrentProject().Directory = dir.toStdString();
    TQtPrompts qt;
    std::string name = "result.txt";
    QString startFolder;
    QString title;
    InNextDialog([&](QFileDialog& d) {
      startFolder = d.directory().absolutePath();
      title = d.windowTitle();
      d.selectFile(dir + "/result.txt");
      static_cast<QDialog&>(d).accept();
    });
    QVERIFY(qt.ChooseSaveFile(name, TFileKind::Csv));
    QCOMPARE(QString::fromStdString(name), dir + "/result.csv");
    QCOMPARE(startFolder, dir);
    QCOMPARE(title, QString::fromStdString(Text("OP_SAVECAPTION")));

    // Cancel leaves the name alone.
    name = "keep.rpt";
    InNextDialog([](QFileDialog& d) { d.reject(); });
    QVERIFY(!qt.ChooseSaveFile(name, TFileKind::Rpt));
    QCOMPARE(QString::fromStdString(name), QString("keep.rpt"));
  }

  void directoryChooserStartsAtHomeForAMissingPath() {
    TQtPrompts qt;
    std::string path = F.Path("no/such/dir").toStdString();
    const std::string before = path;
    QString start;
    InNextDialog([&](QFileDialog& d) {
      start = d.directory().absolutePath();
      d.reject();
    });
    QVERIFY(!qt.ChooseDirectory(path));
    QCOMPARE(path, before);
    QCOMPARE(start, QDir(QString::fromStdString(HomeDir().string())).absolutePath());

    const QString there = F.Path("there");
    QDir().mkpath(there);
    path = there.toStdString();
    InNextDialog([&](QFileDialog& d) {
      start = d.directory().absolutePath();
      static_cast<QDialog&>(d).accept();
    });
    QVERIFY(qt.ChooseDirectory(path));
    QCOMPARE(start, there);
    QCOMPARE(QString::fromStdString(path), there);
  }
};

QTEST_MAIN(TestFileDialogs)
#include "FileDialogs.moc"
