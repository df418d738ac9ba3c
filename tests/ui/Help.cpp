// The help pages and the help window: every topic number the program asks for reaches a
// page (and its section), links hold, search finds pages by their words.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>
#include <algorithm>
#include <set>
#include <vector>

#include "ui/app/HelpWindow.h"

using namespace vorn;

namespace {
const QString HelpDir = QStringLiteral(VORN_SOURCE_DATA_DIR "/help");

QString ReadPage(const QString& file) {
  QFile f(QDir(HelpDir).filePath(file));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TestHelp : public QObject {
  Q_OBJECT
  THelpIndex Index;

private slots:
  void initTestCase() { QVERIFY(Index.Load(HelpDir)); }

  void everyRequestedTopicReachesItsSection() {
    // The topic numbers that the program's windows and dialogs ask for.
    const int requested[] = {3000, 3300, 3310, 3320, 3610, 3620, 3630,
                             4110, 5000, 5300, 6100, 6200, 6500, 7500};
    const std::vector<int> listed = Index.Topics();
    for (int topic : requested) {
      const QString page = Index.PageForTopic(topic);
      const QString file = page.section('#', 0, 0);
      const QString anchor = page.section('#', 1);
      QVERIFY2(std::find(listed.begin(), listed.end(), topic) != listed.end(),
               qPrintable(QString::number(topic)));
      const QString html = ReadPage(file);
      QVERIFY2(!html.isEmpty(), qPrintable(page));
      if (!anchor.isEmpty()) QVERIFY2(html.contains("name=\"" + anchor + "\""), qPrintable(page));
    }
    QCOMPARE(Index.PageForTopic(3000), QString("index.html"));
    QCOMPARE(Index.PageForTopic(3300), QString("datafiles.html#browser"));
    // A topic nobody listed shows the main page.
    QCOMPARE(Index.PageForTopic(12345), QString("index.html"));
  }

  void pagesHaveTitlesAndWorkingLinks() {
    QCOMPARE(int(Index.Pages().size()), 10);
    QCOMPARE(Index.Pages().front().File, QString("index.html"));
    std::set<QString> titles;
    QRegularExpression href("href=\"([^\"#]+\\.html)(#[^\"]*)?\"");
    for (const THelpPage& p : Index.Pages()) {
      QVERIFY2(p.Title != p.File && !p.Title.isEmpty(), qPrintable(p.File));
      QVERIFY2(p.Text.size() > 300, qPrintable(p.File));
      titles.insert(p.Title);
      auto it = href.globalMatch(ReadPage(p.File));
      while (it.hasNext()) {
        auto m = it.next();
        QVERIFY2(QFile::exists(QDir(HelpDir).filePath(m.captured(1))),
                 qPrintable(p.File + " links to " + m.captured(1)));
        if (!m.captured(2).isEmpty())
          QVERIFY2(ReadPage(m.captured(1)).contains("name=\"" + m.captured(2).mid(1) + "\""),
                   qPrintable(p.File + " links to " + m.captured(0)));
      }
    }
    QCOMPARE(titles.size(), Index.Pages().size());
    // The contents page links to every other page.
    const QString contents = ReadPage("index.html");
    for (const THelpPage& p : Index.Pages())
      if (p.File != "index.html")
        QVERIFY2(contents.contains("href=\"" + p.File + "\""), qPrintable(p.File));
  }

  void search() {
    auto files = [this](const QString& q) {
      QStringList out;
      for (const auto* p : Index.Search(q))
        out << p->File;
      return out;
    };
    QCOMPARE(files("zmodem").value(0), QString("transfer.html"));
    QVERIFY(files("Vorn.prj").contains("projects.html"));
    QCOMPARE(files("working directory").value(0), QString("projects.html")); // title first
    QVERIFY(files("zmodem qqqnothing").isEmpty());
    QCOMPARE(files("").size(), 10);
  }

  void windowShowsTopicsContentsAndSearch() {
    TfrmHelp w;
    QVERIFY(w.LoadFrom(HelpDir));
    w.ShowTopic(3310);
    QCOMPARE(QFileInfo(w.Browser()->source().toLocalFile()).fileName(), QString("graphs.html"));
    w.ShowTopic(6500);
    QCOMPARE(QFileInfo(w.Browser()->source().toLocalFile()).fileName(), QString("reports.html"));
    QCOMPARE(w.Browser()->source().fragment(), QString("batch"));
    w.ShowContents();
    QCOMPARE(QFileInfo(w.Browser()->source().toLocalFile()).fileName(), QString("index.html"));
    QCOMPARE(w.List()->count(), 10);
    w.ShowSearch("bucket");
    QVERIFY(w.List()->count() >= 1 && w.List()->count() < 10);
    QCOMPARE(w.SearchField()->text(), QString("bucket"));
    // Picking a result opens it.
    emit w.List()->itemActivated(w.List()->item(0));
    QCOMPARE(QFileInfo(w.Browser()->source().toLocalFile()).fileName(),
             w.List()->item(0)->data(Qt::UserRole).toString());
  }

  void missingFolderSaysSo() {
    TfrmHelp w;
    QVERIFY(!w.LoadFrom(QDir::temp().filePath("no-such-help-folder")));
    QVERIFY(w.Browser()->toPlainText().contains("not found"));
    w.ShowTopic(3000); // nothing to show, no crash
  }
};

QTEST_MAIN(TestHelp)
#include "Help.moc"
