// Every reader given a valid file cut to every length either loads or fails with one of
// its format's messages; under the sanitizers a read past the buffer would abort.
#include <gtest/gtest.h>

#include <functional>

#include "Builders.h"
#include "core/files/FloFile.h"
#include "core/files/HedFile.h"
#include "core/files/LogFile.h"
#include "core/files/ReaderErrors.h"

namespace vorn::test {
namespace {

TBytes Cut(const TBytes& b, std::size_t n) {
  return TBytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

// Runs parse on every prefix of bytes; counts loads and the keys of failures.
void Sweep(const char* name, const TBytes& bytes, const std::function<void(const TBytes&)>& parse,
           std::initializer_list<const char*> allowedKeys) {
  int loaded = 0;
  for (std::size_t n = 0; n <= bytes.size(); ++n) {
    try {
      parse(Cut(bytes, n));
      ++loaded;
    } catch (const EReaderError& e) {
      bool ok = false;
      for (const char* k : allowedKeys)
        ok = ok || e.Key == k;
      EXPECT_TRUE(ok) << name << " cut to " << n << ": " << e.what();
    }
  }
  // The whole file and some longer prefixes load.
  EXPECT_GT(loaded, 0) << name;
}

TFlowSetSpec Set(std::uint8_t mode, bool shortHeader = false) {
  TFlowSetSpec s;
  s.Mode = mode;
  s.ShortHeader = shortHeader;
  s.Depths = {10, 300, 8191, 129};
  s.Velocities = {5, 4000, 0, 255};
  return s;
}

TLogRainSetSpec RainSet(std::uint8_t hour) {
  TLogRainSetSpec r;
  r.Hour = hour;
  r.Tip(hour, 5).Tip(hour, 5).NextDay().Tip(hour, 7);
  return r;
}

TEST(Truncation, HedFlowHeaderAndData) {
  THedBuilder b;
  b.Add(Set(3)).Add(Set(2)).Add(Set(1)).Add(Set(0));
  const TBytes header = b.Header(), data = b.Data();
  Sweep("hed header", header,
        [&](const TBytes& h) {
          THedFile f;
          f.Parse(h, data, "H", "D");
        },
        {"FL_INVALIDFILE"});
  Sweep("hed data", data,
        [&](const TBytes& d) {
          THedFile f;
          f.Parse(header, d, "H", "D");
        },
        {"FL_INVALIDFILE", "FL_MISSINGSTART"});
}

TEST(Truncation, HedRainHeaderAndData) {
  THedRainBuilder b;
  using R = THedRainRecord;
  b.Add(THedRainSetSpec{0, 8, 1, 5, {R::Tip(8, 1, 2), R::DayChange(2, 5), R::Tip(9, 0, 1)}});
  b.Add(THedRainSetSpec{0, 14, 3, 5, {R::Tip(14, 30, 1)}});
  const TBytes header = b.Header(), data = b.Data();
  Sweep("hed rain header", header,
        [&](const TBytes& h) {
          THedFile_Rain f;
          f.Parse(h, data, "H", "D");
        },
        {"FL_INVALIDFILE"});
  Sweep("hed rain data", data,
        [&](const TBytes& d) {
          THedFile_Rain f;
          f.Parse(header, d, "H", "D");
        },
        {"FL_INVALIDFILE", "FL_MISSINGSTART"});
}

TEST(Truncation, LogAndFlo) {
  TLogBuilder log;
  log.Add(Set(3)).Add(Set(3, true)).Add(Set(2)).Add(Set(1));
  Sweep("log", log.Bytes(),
        [](const TBytes& b) {
          TLogFile f;
          f.Parse(b, "X");
        },
        {"FL_INVALIDFILE"});
  TFloBuilder flo;
  flo.Add(Set(3)).Add(Set(2, false)).Add(Set(2, true));
  Sweep("flo", flo.Bytes(),
        [](const TBytes& b) {
          TFloFile f;
          f.Parse(b, "X");
        },
        {"FL_INVALIDFILE"});
  TLogRainBuilder lr;
  lr.Add(RainSet(8)).Add(RainSet(9)).Add(RainSet(20));
  Sweep("log rain", lr.Bytes(),
        [](const TBytes& b) {
          TLogFile_Rain f;
          f.Parse(b, "X", EncodeDate(2020, 1, 1));
        },
        {"FL_INVALIDFILE"});
  TFloRainBuilder fr;
  fr.Add(RainSet(8)).Add(RainSet(20));
  Sweep("flo rain", fr.Bytes(),
        [](const TBytes& b) {
          TFloFile_Rain f;
          f.Parse(b, "X", EncodeDate(2020, 1, 1));
        },
        {"FL_INVALIDFILE"});
}

} // namespace
} // namespace vorn::test
