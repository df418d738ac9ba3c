// Report pages written as PDF: every kind of drawing call looks as the painter draws it
// (pages rendered back with pdftoppm and compared with the painted page), texts come out
// as written, an empty report and a missing picture still give a good file, each page is
// a step of the progress, and a cancelled write leaves the file that was there untouched.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

#include "core/app/StringTable.h"
#include "core/graphs/Metafile.h"
#include "core/platform/Progress.h"
#include "core/reports/PageCanvas.h"
#include "render/PdfDocument.h"
#include "render/QtCanvas.h"
#include "render/ReportPdf.h"

using namespace vorn;

namespace {

std::vector<TPage> Pages(int n) {
  std::vector<TPage> pages(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    TPageCanvas canvas(pages[static_cast<std::size_t>(i)]);
    canvas.TextOut(100, 100, "Page " + std::to_string(i + 1));
  }
  return pages;
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Page number page (from 1) of a PDF at 96 dots per inch.
QImage PdfPage(const QString& pdf, int page) {
  const QString prefix = pdf + "-page";
  QProcess p;
  p.start("pdftoppm", {"-r", "96", "-f", QString::number(page), "-l", QString::number(page), "-png",
                       "-singlefile", pdf, prefix});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QImage();
  return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

QImage Painted(const TPage& page) {
  QImage image(page.Width, page.Height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  PaintReportPage(p, page);
  p.end();
  return image;
}

// The 4 x 4 pixel blocks whose mean colours differ by more than a quarter of the range in
// any channel: edges anti-aliased differently and glyphs of another rasteriser stay
// below that, a line or text a few pixels off does not. The first few are named in *where.
int DifferentBlocks(const QImage& a, const QImage& b, QString* where) {
  int n = 0;
  const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
  for (int by = 0; by + 4 <= h; by += 4)
    for (int bx = 0; bx + 4 <= w; bx += 4) {
      int sum[2][3] = {};
      for (int y = by; y < by + 4; ++y)
        for (int x = bx; x < bx + 4; ++x)
          for (int k = 0; k < 2; ++k) {
            const QRgb c = (k ? b : a).pixel(x, y);
            sum[k][0] += qRed(c);
            sum[k][1] += qGreen(c);
            sum[k][2] += qBlue(c);
          }
      for (int ch = 0; ch < 3; ++ch)
        if (std::abs(sum[0][ch] - sum[1][ch]) > 16 * 64) {
          if (++n <= 5) *where += QString(" (%1,%2)").arg(bx).arg(by);
          break;
        }
    }
  return n;
}

// A page holding every kind of call a report page records.
TPage EveryCall(const QString& dir, bool landscape) {
  TPage page;
  if (landscape) {
    page.Landscape = true;
    std::swap(page.Width, page.Height);
  }
  TPageCanvas c(page);
  // Lines in every style, thin and wide, a clear pen that draws nothing, a polyline.
  const TPenStyle styles[] = {TPenStyle::Solid, TPenStyle::Dash, TPenStyle::Dot, TPenStyle::DashDot,
                              TPenStyle::Clear};
  int y = 40;
  for (TPenStyle style : styles)
    for (int width : {1, 3}) {
      c.Pen = {clNavy, width, style};
      c.MoveTo(40, y);
      c.LineTo(340, y);
      y += 16;
    }
  c.Pen = {clRed, 2, TPenStyle::Solid};
  c.Polyline({{40, 220}, {120, 300}, {200, 220}, {280, 300}, {340, 240}});
  // Rectangles: outlined and filled, outline only, a fill without outline.
  c.Pen = {clBlue, 1, TPenStyle::Solid};
  c.Brush = {clYellow, TBrushStyle::Solid};
  c.Rectangle({400, 40, 560, 120});
  c.Brush.Style = TBrushStyle::Clear;
  c.Pen.Width = 4;
  c.Rectangle({580, 40, 700, 120});
  c.Brush = {clGreen, TBrushStyle::Solid};
  c.FillRect({400, 140, 480, 200});
  // A fill cut by a clip, then the clip removed.
  const TRect clip{520, 150, 640, 190};
  c.SetClipRect(&clip);
  c.Brush = {clRed, TBrushStyle::Solid};
  c.FillRect({500, 130, 700, 210});
  c.SetClipRect(nullptr);
  c.FillRect({660, 210, 700, 230});
  // Texts: sizes, bold, italic, underline, colour, an opaque box, a rotated axis title.
  c.Brush.Style = TBrushStyle::Clear;
  c.Font = TFont{};
  c.TextOut(40, 340, "Site 101 (North) 0.125 m\\s");
  c.Font.Height = -20;
  c.Font.Bold = true;
  c.TextOut(40, 370, "Summary: Weir Road");
  c.Font.Bold = false;
  c.Font.Italic = true;
  c.Font.Color = clRed;
  c.TextOut(40, 410, "Velocities - caf\u00e9 \u20ac12");
  c.Font = TFont{};
  c.Font.Height = -14;
  c.Font.Underline = true;
  c.TextOut(40, 450, "Underlined caption");
  c.Font.Underline = false;
  c.Brush = {clAqua, TBrushStyle::Solid};
  c.TextOut(300, 450, "On a box");
  c.Brush.Style = TBrushStyle::Clear;
  c.Font.Orientation = 900;
  c.TextOut(20, 700, "Depth (mm)");
  // Pictures: a PNG with transparency, a JPEG and a metafile.
  QImage logo(60, 40, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  {
    QPainter p(&logo);
    p.fillRect(10, 5, 40, 30, QColor(200, 30, 30));
  }
  logo.save(dir + "/logo.png");
  QImage photo(64, 32, QImage::Format_RGB32);
  for (int py = 0; py < 32; ++py)
    for (int px = 0; px < 64; ++px)
      photo.setPixel(px, py, qRgb(px * 4, py * 8, 128));
  photo.save(dir + "/photo.jpg", "JPEG", 95);
  TMetafileCanvas wmf(100, 60);
  wmf.Pen = {clBlack, 1, TPenStyle::Solid};
  wmf.Brush = {clLime, TBrushStyle::Solid};
  wmf.Rectangle({0, 0, 100, 60});
  wmf.MoveTo(0, 0);
  wmf.LineTo(100, 60);
  [[maybe_unused]] const bool saved = wmf.SaveToFile((dir + "/plan.wmf").toStdString());
  c.Pen = {clBlack, 1, TPenStyle::Solid};
  c.DrawPicture({400, 300, 520, 380}, (dir + "/logo.png").toStdString());
  c.DrawPicture({540, 300, 668, 364}, (dir + "/photo.jpg").toStdString());
  c.DrawPicture({400, 400, 500, 460}, (dir + "/plan.wmf").toStdString());
  c.TextOut(520, 700, "After the pictures");
  return page;
}

} // namespace

class TestReportPdf : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    InitStringTables(VORN_SOURCE_DATA_DIR "/vorn.lan");
    SetLanguage("English");
  }

  void everyCallLooksAsPainted() {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) QSKIP("pdftoppm missing");
    QTemporaryDir dir;
    const std::vector<TPage> pages = {EveryCall(dir.path(), false), EveryCall(dir.path(), true)};
    const QString pdf = dir.filePath("every.pdf");
    std::string error;
    QVERIFY2(SaveReportPdf(pages, pdf.toStdString(), &error), error.c_str());
    for (int i = 0; i < 2; ++i) {
      const QImage painted = Painted(pages[static_cast<std::size_t>(i)]);
      const QImage written = PdfPage(pdf, i + 1);
      QVERIFY(!written.isNull());
      QVERIFY(std::abs(written.width() - painted.width()) <= 1);
      QVERIFY(std::abs(written.height() - painted.height()) <= 1);
      QString where;
      const int blocks = DifferentBlocks(painted, written, &where);
      // The italic glyphs of the two rasterisers' fonts differ in shape (about 20 blocks
      // here); a text a pixel off differs in some 60.
      QVERIFY2(
          blocks <= 30,
          qPrintable(QString("page %1: %2 blocks differ, at%3").arg(i + 1).arg(blocks).arg(where)));
    }
  }

  void textsComeOutAsWritten() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext missing");
    // Characters the standard fonts lack send the document through the painter, which
    // embeds a font for them.
    const QStringList cases[] = {
        {"brackets (a) \\b\\ (c", "caf\u00e9 \u20ac5 \u00b0C \u201cq\u201d \u2013"},
        {"plain", "\u03a9 \u0414 (x)"},
    };
    for (const QStringList& texts : cases) {
      QTemporaryDir dir;
      std::vector<TPage> pages(1);
      TPageCanvas c(pages[0]);
      int y = 100;
      for (const QString& t : texts) {
        c.TextOut(100, y, t.toStdString());
        y += 40;
      }
      const QString pdf = dir.filePath("t.pdf");
      std::string error;
      QVERIFY2(SaveReportPdf(pages, pdf.toStdString(), &error), error.c_str());
      const QString text = Run("pdftotext", {pdf, "-"});
      for (const QString& t : texts)
        QVERIFY2(text.contains(t), qPrintable(t + " not in: " + text));
    }
  }

  void emptyReportAndMissingPicture() {
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) QSKIP("pdfinfo missing");
    QTemporaryDir dir;
    std::string error;
    const QString empty = dir.filePath("empty.pdf");
    QVERIFY2(SaveReportPdf({}, empty.toStdString(), &error), error.c_str());
    const QString info = Run("pdfinfo", {empty});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    QVERIFY(info.contains("Vorn Analysis"));
    QVERIFY(info.contains("(A4)"));

    // A picture gone between layout and writing: the rest of the page is still written.
    QImage logo(20, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString logoPath = dir.filePath("logo.png");
    QVERIFY(logo.save(logoPath));
    std::vector<TPage> pages(1);
    TPageCanvas c(pages[0]);
    QVERIFY(c.DrawPicture({10, 10, 50, 50}, logoPath.toStdString()));
    c.TextOut(100, 100, "After the logo");
    QVERIFY(QFile::remove(logoPath));
    const QString pdf = dir.filePath("nologo.pdf");
    QVERIFY2(SaveReportPdf(pages, pdf.toStdString(), &error), error.c_str());
    QVERIFY(Run("pdftotext", {pdf, "-"}).contains("After the logo"));
    if (!QStandardPaths::findExecutable("qpdf").isEmpty())
      for (const QString& f : {empty, pdf}) {
        QProcess q;
        q.start("qpdf", {"--check", f});
        QVERIFY(q.waitForFinished(60000));
        QVERIFY2(q.exitCode() == 0, qPrintable(q.readAllStandardOutput()));
      }
  }

  void winAnsiTexts() {
    const struct {
      const char* Text;
      bool WinAnsi;
    } cases[] = {
        {"", true},
        {"Depth (mm) 0.125", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xC2\xB0", true},      // e acute, euro, degree
        {"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94", true}, // quotes, em dash
        {"\xCE\xA9", false},                              // omega
        {"\xE4\xB8\xAD", false},                          // a CJK character
        {"tab\there", false},
        {"del\x7F", false},
        {"cut \xC3", false}, // a sequence cut short
        {"\xC1\x81", false}, // an overlong 'A'
        {"\xFF", false},
    };
    for (const auto& c : cases)
      QVERIFY2(IsWinAnsiText(c.Text) == c.WinAnsi, c.Text);
  }

  // The layout's measurer answers what Qt measures, for texts with and without kerning
  // pairs, in several fonts, however often a text comes back.
  void measurerMeasuresAsQt() {
    TReportMeasurer measurer;
    TCanvas& cached = measurer.Canvas();
    QImage scratch(8, 8, QImage::Format_RGB32);
    scratch.setDotsPerMeterX(3780);
    scratch.setDotsPerMeterY(3780);
    QPainter painter(&scratch);
    TQtCanvas qt(painter);
    std::vector<std::string> texts = {"",
                                      "1/262800",
                                      "01-Jan-24 00:02:00",
                                      "AVATAR To Ty Wa LT P. F,",
                                      "office fluffy ffi",
                                      "Flow rate m3/sec",
                                      "caf\u00e9 \u20ac",
                                      "tab\there",
                                      "(a) [b] {c} \\ ~ `x'"};
    std::uint32_t r = 12345;
    for (int i = 0; i < 300; ++i) {
      std::string t;
      const int n = 1 + i % 23;
      for (int k = 0; k < n; ++k) {
        r = r * 1664525u + 1013904223u;
        t += static_cast<char>(0x20 + (r >> 24) % 95);
      }
      texts.push_back(t);
    }
    std::vector<TFont> fonts(5);
    fonts[1].Bold = true;
    fonts[2].Height = -16;
    fonts[2].Italic = true;
    fonts[3].Height = 0;
    fonts[3].Size = 10;
    fonts[4].Height = -13;
    fonts[4].Underline = true;
    for (int round = 0; round < 2; ++round)
      for (const TFont& font : fonts)
        for (const std::string& t : texts) {
          cached.Font = font;
          qt.Font = font;
          qt.Font.Name = ReportFontFamily();
          const TTextExtent a = cached.TextExtent(t), b = qt.TextExtent(t);
          QVERIFY2(a.Width == b.Width && a.Height == b.Height,
                   qPrintable(QString("\"%1\" in %2 px: %3 x %4, Qt %5 x %6")
                                  .arg(QString::fromStdString(t))
                                  .arg(font.Height)
                                  .arg(a.Width)
                                  .arg(a.Height)
                                  .arg(b.Width)
                                  .arg(b.Height)));
        }
  }

  void everyPageIsAStep() {
    QTemporaryDir dir;
    const QString path = dir.filePath("north.pdf");
    TRecordingProgress progress;
    progress.EveryStep = true;
    std::string error;
    QVERIFY(SaveReportPdf(Pages(4), path.toStdString(), &error, progress));
    QVERIFY(FileBytes(path).startsWith("%PDF"));
    QVERIFY(!progress.Calls.empty());
    QCOMPARE(progress.Calls.front().Text, std::string("Writing north.pdf"));
    QCOMPARE(progress.Calls.front().Total, std::int64_t(4));
    std::int64_t last = 0;
    for (std::size_t i = 1; i < progress.Calls.size(); ++i) {
      QVERIFY(progress.Calls[i].Done >= last);
      last = progress.Calls[i].Done;
    }
    QCOMPARE(last, std::int64_t(4));
  }

  void cancelLeavesTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("north.pdf");
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("earlier report");
    }
    TRecordingProgress progress;
    progress.EveryStep = true;
    progress.CancelAt = 2;
    std::string error;
    bool cancelled = false;
    try {
      SaveReportPdf(Pages(5), path.toStdString(), &error, progress);
    } catch (const ECancelled&) {
      cancelled = true;
    }
    QVERIFY(cancelled);
    QCOMPARE(FileBytes(path), QByteArray("earlier report"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"north.pdf"});
  }
};

QTEST_MAIN(TestReportPdf)
#include "ReportPdf.moc"
