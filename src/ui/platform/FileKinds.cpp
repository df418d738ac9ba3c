#include "ui/platform/FileKinds.h"

#include <QStringList>
#include <iterator>

#include "core/platform/Paths.h"

namespace vorn {

namespace {
struct TKindRow {
  const char* Key;
  const char* Extension;
};
constexpr TKindRow KindRows[] = {
    {"OP_ADSFILTER", "ads"}, {"OP_AASFILTER", "aas"},   {"OP_CSVFILTER", "csv"},
    {"OP_CFGFILTER", "cfg"}, {"OP_WMFFILTER", "wmf"},   {"OP_EMFFILTER", "emf"},
    {"OP_BMPFILTER", "bmp"}, {"OP_PIPFILTER", "pip"},   {"OP_RPTFILTER", "rpt"},
    {"OP_TXTFILTER", "txt"}, {"OP_WRCFILTER", "duv"},   {"OP_ANYFILTER", ""},
    {"UI_PDFFILTER", "pdf"}, {"UI_GRAPHFILTER", "wmf"},
};

const TKindRow& Row(TFileKind kind) {
  int i = static_cast<int>(kind);
  if (i < 0 || i >= static_cast<int>(std::size(KindRows))) i = 11;
  return KindRows[i];
}
} // namespace

const char* FileKindFilterKey(TFileKind kind) { return Row(kind).Key; }
const char* FileKindDefaultExtension(TFileKind kind) { return Row(kind).Extension; }

std::string NameWithDefaultExtension(std::string_view chosen, std::string_view ext) {
  std::string name(chosen);
  if (ext.empty()) return name;
  const std::size_t slash = name.find_last_of('/');
  const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = name.find_last_of('.');
  // A dot that starts the file name (".profile") is no extension.
  if (dot != std::string::npos && dot > fileStart) {
    if (EqualsNoCase(std::string_view(name).substr(dot + 1), ext)) return name;
    name.erase(dot);
  }
  name += '.';
  name += ext;
  return name;
}

std::string NameForKind(std::string_view chosen, TFileKind kind) {
  if (kind == TFileKind::GraphPicture) {
    // The picture's format follows the extension chosen; another one gets ".wmf".
    const std::size_t dot = chosen.find_last_of('.');
    const std::size_t slash = chosen.find_last_of('/');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1))
      for (const char* ext : {"wmf", "png", "svg", "pdf"})
        if (EqualsNoCase(chosen.substr(dot + 1), ext)) return std::string(chosen);
  }
  return NameWithDefaultExtension(chosen, FileKindDefaultExtension(kind));
}

QString QtFilterFromText(const QString& filterText) {
  const QStringList parts = filterText.split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(';', ' ');
    // A pattern list that the description already shows in parentheses is shown once,
    // in the form Qt reads.
    if (description.endsWith(')')) {
      const int open = description.lastIndexOf('(');
      if (open >= 0 && description.mid(open).contains('*'))
        description = description.left(open).trimmed();
    }
    filters << (description.isEmpty() ? QString() : description + " ") + "(" + patterns + ")";
  }
  if (filters.isEmpty()) filters << "* (*)";
  return filters.join(";;");
}

} // namespace vorn
