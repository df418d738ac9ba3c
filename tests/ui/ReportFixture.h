#pragma once
// The window fixture with a page setup of the test's own (company "Flow Survey Ltd"), for
// the report window tests.
#include <memory>

#include "UiFixture.h"
#include "core/reports/PageSetup.h"

namespace vorn::test {

class TReportFixture : public TUiFixture {
public:
  void Begin() {
    TUiFixture::Begin();
    SetupGuard = std::make_unique<TPageSetupGuard>(Setup);
    Setup = TPageSetup();
    Setup.CompanyName = "Flow Survey Ltd";
  }
  void End() {
    SetupGuard.reset();
    TUiFixture::End();
  }

  TPageSetup Setup;
  std::unique_ptr<TPageSetupGuard> SetupGuard;
};

} // namespace vorn::test
