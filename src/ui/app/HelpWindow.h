#pragma once
// The help window: the HTML pages of the help folder (DataFilePath("help")) in a browser,
// with a contents list, a search field and topic numbers. The file "topics.txt" of the
// folder maps topic numbers to pages; its lines are
//   <number> <page>[#anchor] [title]
// and "#" starts a comment line. The first line's page is the contents page; topic 3000
// is the main page. A topic number that is not listed shows the main page.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace vorn {

inline constexpr int MainHelpTopic = 3000;

struct THelpPage {
  QString File;  // page file name inside the help folder ("datafiles.html")
  QString Title; // the page's <title>
  QString Text;  // the page's plain text (for the search)
};

class THelpIndex {
public:
  // Reads topics.txt and the pages it names from dir. Returns false when the folder has no
  // topics file.
  bool Load(const QString& dir);
  const QString& Dir() const { return Folder; }
  // The page (with its anchor) of a topic number; the main page for an unknown topic.
  QString PageForTopic(int topic) const;
  // Pages in the order of their first mention in topics.txt (the contents).
  const std::vector<THelpPage>& Pages() const { return PageList; }
  // Topic numbers listed in topics.txt, in file order.
  std::vector<int> Topics() const;
  // Pages whose title or text holds every word of the query (without regard to case), the
  // pages whose title matches first. An empty query lists every page.
  std::vector<const THelpPage*> Search(const QString& query) const;

private:
  struct TTopic {
    int Number;
    QString Page;
  };
  QString Folder;
  std::vector<TTopic> TopicList;
  std::vector<THelpPage> PageList;
};

class TfrmHelp : public QWidget {
  Q_OBJECT
public:
  explicit TfrmHelp(QWidget* parent = nullptr);
  bool LoadFrom(const QString& dir);
  const THelpIndex& Index() const { return HelpIndex; }
  void ShowTopic(int topic);
  void ShowContents();
  void ShowSearch(const QString& text);
  QTextBrowser* Browser() const { return View; }
  QListWidget* List() const { return Results; }
  QLineEdit* SearchField() const { return Find; }

private:
  void FillList(const std::vector<const THelpPage*>& pages);
  void Open(const QString& pageWithAnchor);

  THelpIndex HelpIndex;
  QLineEdit* Find = nullptr;
  QListWidget* Results = nullptr;
  QTextBrowser* View = nullptr;
};

// The program-wide help window, created on first use over DataFilePath("help").
TfrmHelp& HelpWindow();
void ShowHelpContents();
void ShowHelpSearch(const QString& text);
void ShowHelpTopic(int topic);

} // namespace vorn
