// File dialogs by file kind: filters, default extensions, the names handed back, and the
// directory chooser's start.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "UiFixture.h"
#include "core/graphs/Metafile.h"
#include "ui/platform/FileKinds.h"
#include "ui/platform/PicturePreview.h"
#include "ui/platform/QtPrompts.h"

using namespace vorn;

namespace {
// Runs f on the file dialog that will be open once the event loop runs.
void InNextDialog(std::function<void(QFileDialog&)> f) {
  QTimer::singleShot(0, [f] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) f(*d);
  });
}

// Answers the question box that will be open once the event loop runs, noting its text;
// then runs `then` (the answer to what follows the box).
void AnswerNextBox(QMessageBox::StandardButton answer, QString* text = nullptr,
                   std::function<void()> then = {}) {
  QTimer::singleShot(0, [answer, text, then] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      if (text) *text = box->text();
      box->button(answer)->click();
    }
    if (then) then();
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
      AnswerNextBox(QMessageBox::Yes); // result.csv is a new file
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

  void saveAsksBeforeCreatingANewFile() {
    const QString dir = F.Path("work");
    QDir().mkpath(dir);
    ProjectList().CurrentProject().Directory = dir.toStdString();
    TQtPrompts qt;
    std::string name = "new";
    int dialogs = 0;
    QString question;
    // No goes back to the dialog; the second time Yes.
    std::function<void(QFileDialog&)> answer = [&](QFileDialog& d) {
      ++dialogs;
      d.selectFile(dir + "/new.rpt");
      if (dialogs == 1)
        AnswerNextBox(QMessageBox::No, &question, [&] { InNextDialog(answer); });
      else
        AnswerNextBox(QMessageBox::Yes, &question);
      static_cast<QDialog&>(d).accept();
    };
    InNextDialog(answer);
    QVERIFY(qt.ChooseSaveFile(name, TFileKind::Rpt));
    QCOMPARE(dialogs, 2);
    QCOMPARE(QString::fromStdString(name), dir + "/new.rpt");
    QVERIFY2(question.startsWith(dir + "/new.rpt does not exist yet."), qPrintable(question));

    // An existing file is not asked about (the dialog asks about replacing it).
    QFile existing(dir + "/old.rpt");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    InNextDialog([&](QFileDialog& d) {
      d.setOption(QFileDialog::DontConfirmOverwrite);
      d.selectFile(dir + "/old.rpt");
      static_cast<QDialog&>(d).accept();
    });
    QVERIFY(qt.ChooseSaveFile(name, TFileKind::Rpt));
    QCOMPARE(QString::fromStdString(name), dir + "/old.rpt");
  }

  void severalFilesAtOnce() {
    const QString dir = F.Path("send");
    QDir().mkpath(dir);
    ProjectList().CurrentProject().Directory = dir.toStdString();
    for (const char* n : {"a.ads", "b.hed"}) {
      QFile f(dir + "/" + n);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TQtPrompts qt;
    std::vector<std::string> names{"kept"};
    InNextDialog([&](QFileDialog& d) {
      QCOMPARE(d.fileMode(), QFileDialog::ExistingFiles);
      d.selectFile("\"a.ads\" \"b.hed\"");
      static_cast<QDialog&>(d).accept();
    });
    QVERIFY(qt.ChooseOpenFiles(names, "All files|*.*"));
    QCOMPARE(names.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(names[0]), dir + "/a.ads");
    QCOMPARE(QString::fromStdString(names[1]), dir + "/b.hed");

    names = {"kept"};
    InNextDialog([](QFileDialog& d) { d.reject(); });
    QVERIFY(!qt.ChooseOpenFiles(names, "All files|*.*"));
    QCOMPARE(names, std::vector<std::string>{"kept"});
  }

  void picturePreviews() {
    const QSize size(80, 80);
    // A bitmap keeps its proportions.
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QVERIFY(wide.save(F.Path("logo.bmp"), "BMP"));
    const QImage bmp = PicturePreview(F.Path("logo.bmp"), size);
    QCOMPARE(bmp.size(), QSize(80, 40));
    QCOMPARE(QColor(bmp.pixel(40, 20)), QColor(Qt::blue));

    // A metafile is played onto white.
    TMetafileCanvas wmf(100, 100);
    wmf.Brush.Color = clRed;
    wmf.FillRect({0, 0, 100, 100});
    QVERIFY(wmf.SaveToFile(F.Path("logo.wmf").toStdString()));
    const QImage played = PicturePreview(F.Path("logo.wmf"), size);
    QCOMPARE(played.size(), size);
    QCOMPARE(QColor(played.pixel(40, 40)), QColor(Qt::red));

    // Nothing to show.
    QFile junk(F.Path("junk.wmf"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    QVERIFY(PicturePreview(F.Path("junk.wmf"), size).isNull());
    QVERIFY(PicturePreview(F.Path("missing.bmp"), size).isNull());

    // The chooser shows it beside its list.
    TQtPrompts qt;
    ProjectList().CurrentProject().Directory = F.Temp.path().toStdString();
    std::string name;
    bool shown = false;
    InNextDialog([&](QFileDialog& d) {
      emit d.currentChanged(F.Path("logo.bmp"));
      if (auto* preview = d.findChild<QLabel*>("PicturePreview"))
        shown = !preview->pixmap().isNull();
      d.reject();
    });
    QVERIFY(!qt.ChoosePicture(name));
    QVERIFY(shown);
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
