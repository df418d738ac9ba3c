/*
 * Loads the help folder into an index and shows it in a top-level window with a search field, a
 * result list and an HTML browser. THelpIndex::Load parses topics.txt into topic entries and reads
 * each named page once, keeping its title and plain text for Search. TfrmHelp fills its list from
 * Search results and opens a page, with an optional anchor, in the browser. One window serves the
 * whole program through HelpWindow(), which creates and loads it on first use; the ShowHelp
 * functions move it to the contents, a search or a topic and bring it to the front.
 */
#include "ui/app/HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "core/platform/Paths.h"
#include "ui/app/MainWindow.h"

namespace vorn {

namespace {

// The part before the first '#': "guide.html#units" gives "guide.html", and a name without '#'
// comes back whole.
QString PageFile(const QString& pageWithAnchor) { return pageWithAnchor.section('#', 0, 0); }

// A page that cannot be opened is still listed, titled by its file name and with empty text, so it
// never matches a word search but appears in the full list.
THelpPage ReadPage(const QString& dir, const QString& file) {
  THelpPage page{file, file, {}};
  QFile f(QDir(dir).filePath(file));
  if (!f.open(QIODevice::ReadOnly)) return page;
  QString html = QString::fromUtf8(f.readAll());
  QTextDocument doc;
  doc.setHtml(html);
  page.Text = doc.toPlainText();
  // Only a non-blank <title> replaces the file name as the title.
  QString title = doc.metaInformation(QTextDocument::DocumentTitle).trimmed();
  if (!title.isEmpty()) page.Title = title;
  return page;
}

} // namespace

// Earlier topics and pages are dropped first, so a failed load leaves an empty index whose Dir()
// is still the new folder.
bool THelpIndex::Load(const QString& dir) {
  Folder = dir;
  TopicList.clear();
  PageList.clear();
  QFile f(QDir(dir).filePath("topics.txt"));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
  for (const QString& raw : lines) {
    QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    // Anything after the second field is ignored; lines with fewer than two fields or a first
    // field that is not an integer are skipped.
    QStringList parts = line.split(QRegularExpression("\\s+"));
    if (parts.size() < 2) continue;
    bool ok = false;
    int number = parts[0].toInt(&ok);
    if (!ok) continue;
    TopicList.push_back({number, parts[1]});
    QString file = PageFile(parts[1]);
    // Pages are keyed by file without the anchor, so several topics pointing into one page read it
    // once, and pages keep the order of their first mention.
    bool known = std::any_of(PageList.begin(), PageList.end(),
                             [&](const THelpPage& p) { return p.File == file; });
    if (!known) PageList.push_back(ReadPage(dir, file));
  }
  return true;
}

// The first entry with the number wins; an unknown number falls back to the main topic's page,
// then to the first listed topic, and an index without topics gives an empty string.
QString THelpIndex::PageForTopic(int topic) const {
  for (const auto& t : TopicList)
    if (t.Number == topic) return t.Page;
  for (const auto& t : TopicList)
    if (t.Number == MainHelpTopic) return t.Page;
  return TopicList.empty() ? QString() : TopicList.front().Page;
}

std::vector<int> THelpIndex::Topics() const {
  std::vector<int> out;
  for (const auto& t : TopicList)
    out.push_back(t.Number);
  return out;
}

// A page matches when each word occurs in its title or its text, each word checked separately; it
// is ranked with the title matches only when every word is in the title. For "rain flow", a page
// titled "Rain loggers" whose text mentions "flow" matches but is ranked after a page titled "Rain
// and flow".
std::vector<const THelpPage*> THelpIndex::Search(const QString& query) const {
  const QStringList words = query.simplified().split(' ', Qt::SkipEmptyParts);
  std::vector<const THelpPage*> inTitle, inText;
  for (const auto& p : PageList) {
    bool title = true, any = true;
    for (const QString& w : words) {
      bool t = p.Title.contains(w, Qt::CaseInsensitive);
      title = title && t;
      any = any && (t || p.Text.contains(w, Qt::CaseInsensitive));
    }
    // With no words every page goes into the second group, so an empty query lists all pages in
    // file order; pages missing some word are dropped.
    if (words.isEmpty() || !any) {
      if (words.isEmpty()) inText.push_back(&p);
      continue;
    }
    (title ? inTitle : inText).push_back(&p);
  }
  // Title matches come first; within each group the pages keep their index order.
  inTitle.insert(inTitle.end(), inText.begin(), inText.end());
  return inTitle;
}

// Qt::Window makes it a top-level window even though it may have a parent.
TfrmHelp::TfrmHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle("Vorn Analysis module - Help");
  resize(760, 520);
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(new QLabel("Search:"));
  Find = new QLineEdit;
  Find->setClearButtonEnabled(true);
  leftLayout->addWidget(Find);
  Results = new QListWidget;
  leftLayout->addWidget(Results);
  View = new QTextBrowser;
  View->setOpenLinks(true);
  auto* split = new QSplitter;
  split->addWidget(left);
  split->addWidget(View);
  // Only the browser has a stretch factor, so it takes the extra width when the window grows.
  split->setStretchFactor(1, 3);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(split);

  // Each edit of the search text reruns the search over the pages already in memory.
  connect(Find, &QLineEdit::textChanged, this,
          [this](const QString& text) { FillList(HelpIndex.Search(text)); });
  // Clicking an entry and activating it from the keyboard both open its page.
  connect(Results, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { Open(item->data(Qt::UserRole).toString()); });
  connect(Results, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Open(item->data(Qt::UserRole).toString()); });
}

// The browser's search path is the help folder so relative links and images in the pages resolve;
// the list is filled even when loading failed, and is then empty.
bool TfrmHelp::LoadFrom(const QString& dir) {
  bool ok = HelpIndex.Load(dir);
  View->setSearchPaths({dir});
  FillList(HelpIndex.Search({}));
  if (!ok) View->setHtml("<p>The help pages were not found in " + dir.toHtmlEscaped() + ".</p>");
  return ok;
}

void TfrmHelp::FillList(const std::vector<const THelpPage*>& pages) {
  Results->clear();
  for (const auto* p : pages) {
    auto* item = new QListWidgetItem(p->Title, Results);
    item->setData(Qt::UserRole, p->File);
  }
}

void TfrmHelp::Open(const QString& pageWithAnchor) {
  if (pageWithAnchor.isEmpty()) return;
  QString file = PageFile(pageWithAnchor);
  // Everything after the first '#' is the anchor; without one the page opens at its top.
  QString anchor = pageWithAnchor.section('#', 1);
  QUrl url = QUrl::fromLocalFile(QDir(HelpIndex.Dir()).filePath(file));
  if (!anchor.isEmpty()) url.setFragment(anchor);
  View->setSource(url);
}

void TfrmHelp::ShowTopic(int topic) { Open(HelpIndex.PageForTopic(topic)); }

void TfrmHelp::ShowContents() {
  Find->clear();
  FillList(HelpIndex.Search({}));
  // The first page in the index is the one named on the first line of topics.txt, the contents
  // page.
  if (!HelpIndex.Pages().empty()) Open(HelpIndex.Pages().front().File);
}

void TfrmHelp::ShowSearch(const QString& text) {
  Find->setText(text);
  FillList(HelpIndex.Search(text));
  Find->setFocus();
}

// The QPointer turns null once the window is deleted, so a later call builds and loads a fresh
// one.
TfrmHelp& HelpWindow() {
  static QPointer<TfrmHelp> window;
  if (!window) {
    // A child of the main window (a window of its own), so it goes when the main window
    // goes; without a main window it goes when closed.
    window = new TfrmHelp(MainWindow());
    window->setAttribute(Qt::WA_DeleteOnClose, MainWindow() == nullptr);
    window->LoadFrom(QString::fromStdString(DataFilePath("help").string()));
  }
  return *window;
}

namespace {
// Raising and activating as well as showing brings a window that is already open back in front.
void Present(TfrmHelp& w) {
  w.show();
  w.raise();
  w.activateWindow();
}
} // namespace

void ShowHelpContents() {
  auto& w = HelpWindow();
  w.ShowContents();
  Present(w);
}

void ShowHelpSearch(const QString& text) {
  auto& w = HelpWindow();
  w.ShowSearch(text);
  Present(w);
}

void ShowHelpTopic(int topic) {
  auto& w = HelpWindow();
  w.ShowTopic(topic);
  Present(w);
}

} // namespace vorn
