#pragma once
namespace vorn {
// The version text "v3.00" shown in the status line, the about box and `vorn --version`.
const char* VersionText();
} // namespace vorn
