#include "core/app/DocumentOpeners.h"

#include <exception>

#include "core/app/MessageBoxes.h"
#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/platform/Progress.h"
#include "core/platform/Prompts.h"

namespace vorn {

namespace {
struct TKindExtension {
  std::string_view Extension;
  TDocumentKind Kind;
};
constexpr TKindExtension KindExtensions[] = {
    {"ads", TDocumentKind::DataFile}, {"hed", TDocumentKind::DataFile},
    {"log", TDocumentKind::DataFile}, {"flo", TDocumentKind::DataFile},
    {"aas", TDocumentKind::Sheet},    {"rpt", TDocumentKind::Report},
    {"pip", TDocumentKind::Section},
};

std::size_t Index(TDocumentKind kind) { return static_cast<std::size_t>(kind); }
} // namespace

TDocumentKind DocumentKindOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return TDocumentKind::Unknown;
  const std::string_view extension = name.substr(dot + 1);
  for (const auto& k : KindExtensions)
    if (EqualsNoCase(extension, k.Extension)) return k.Kind;
  return TDocumentKind::Unknown;
}

void TDocumentOpeners::Register(TDocumentKind kind, TOpener opener) {
  if (kind == TDocumentKind::Unknown) return;
  Openers[Index(kind)] = std::move(opener);
}

bool TDocumentOpeners::Has(TDocumentKind kind) const {
  return kind != TDocumentKind::Unknown && static_cast<bool>(Openers[Index(kind)]);
}

bool TDocumentOpeners::CanOpen(std::string_view path) const { return Has(DocumentKindOf(path)); }

TOpenResult TDocumentOpeners::Open(const std::string& path) const {
  const TDocumentKind kind = DocumentKindOf(path);
  if (kind == TDocumentKind::Unknown) {
    Warn(Format(Text("UI_OPENUNKNOWNKIND"), path));
    return TOpenResult::Unknown;
  }
  fs::path full(path);
  if (full.is_relative()) full = WorkingDirectory() / full;
  if (!FileExists(full)) {
    Warn(Format(Text("UI_OPENMISSING"), path));
    return TOpenResult::Missing;
  }
  if (!Has(kind)) {
    Warn(Format(Text("UI_OPENNOWINDOW"), path));
    return TOpenResult::NoWindow;
  }
  try {
    Openers[Index(kind)](full.string());
  } catch (const ECancelled&) {
    // The user stopped the load; nothing to report.
    return TOpenResult::Failed;
  } catch (const EUnexpectedPrompt&) {
    throw;
  } catch (const std::exception& e) {
    Warn(e.what());
    return TOpenResult::Failed;
  }
  return TOpenResult::Opened;
}

std::vector<TOpenResult> TDocumentOpeners::OpenFiles(const std::vector<std::string>& paths) const {
  std::vector<TOpenResult> results;
  results.reserve(paths.size());
  for (const auto& p : paths)
    results.push_back(Open(p));
  return results;
}

} // namespace vorn
