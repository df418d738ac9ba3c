/*
 * Reads and writes ADS datasets: a three-byte "ADS" mark, a tagged header block, then one tagged
 * block per reading set, each block opening with a record that is later patched to hold the offset
 * where the block ends. Saving builds the whole byte image in memory and hands it to
 * WriteFileAtomic; the header is written first with zero totals and rewritten at offset 0 once the
 * sets are written and counted. Append mode parses the existing file, copies its set blocks byte
 * for byte with their end offsets shifted, and adds only readings later than the old end time.
 * Filtered saves clamp values to limits prepared from the user's text. Reading walks the records,
 * applies the header, builds each set through ReadFromStream, and on damage keeps what was read
 * and reports where it stopped.
 */
#include "core/files/AdsFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/files/ReaderErrors.h"
#include "core/files/SetArrays.h"
#include "core/measure/Channel.h"
#include "core/measure/InOutError.h"
#include "core/measure/Units.h"
#include "core/platform/MessageBus.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"

namespace vorn {

namespace {

// Half a millisecond in days: times computed as start + i * interval and times typed by
// the user are compared at this resolution, so 09:00 reached by adding intervals is still
// not later than 09:00.
constexpr double TimeSlack = 0.5 / 86400000.0;

// What a save did while building the bytes.
struct TBuilt {
  // Sets and Readings count only blocks that wrote at least one reading (plus empty sets kept
  // unfiltered); LeftOut counts sets whose encoding threw EAdsStream.
  std::int32_t Sets = 0, Readings = 0, LeftOut = 0;
};

// The header fields a dataset carries.
struct THeader {
  // Filtered is never taken from the file by HeaderOf's caller for writing; WriteHeader gets the
  // flag as a separate argument.
  bool Filtered = false;
  std::string SourceName, SiteId, Note, LoggerId, AltLoggerId;
  std::int32_t LoggerKind = 0;
  float HeaderReal = 0;
  std::int32_t Mode = 0;
  double ExtraValue1 = 0, ExtraValue2 = 0;
  long double Scale1 = 1, Offset1 = 0, Scale2 = 1, Offset2 = 0;
  std::int32_t Shape = 0;
  std::array<std::uint16_t, 3> Dims{};
  std::string SectionFile;
  // Only ReadHeader sets this, so ApplyHeader replaces the channel's section file only when the
  // file being read carried one.
  bool HasSectionFile = false;
  long double BucketSize = 0.2L;
  double StartTime = 0, EndTime = 0;
};

// Snapshot of the file's header values; HasSectionFile stays false, so applying this unchanged
// never reloads a section file.
THeader HeaderOf(const TReadingFile& f) {
  THeader h;
  h.Filtered = f.Filtered != 0;
  h.SourceName = f.SourceName;
  h.SiteId = f.SiteId;
  h.Note = f.Note;
  h.LoggerId = f.LoggerId;
  h.AltLoggerId = f.AltLoggerId;
  h.LoggerKind = f.LoggerKind;
  h.HeaderReal = f.HeaderReal;
  h.Mode = f.Mode;
  h.ExtraValue1 = f.ExtraValue1;
  h.ExtraValue2 = f.ExtraValue2;
  h.Scale1 = f.Scale1;
  h.Offset1 = f.Offset1;
  h.Scale2 = f.Scale2;
  h.Offset2 = f.Offset2;
  h.Shape = ChannelOf(f).Shape();
  h.Dims = ChannelOf(f).Dims();
  h.SectionFile = ChannelOf(f).FileName();
  h.BucketSize = f.BucketSize;
  h.StartTime = f.StartTime;
  h.EndTime = f.EndTime;
  return h;
}

// Writes "ADS" and the header block at the stream's position.
void WriteHeader(TAdsFileStream& s, const THeader& h, const std::string& path, bool filtered,
                 std::int32_t setCount, std::int32_t totalReadings) {
  // The three mark bytes come before the HeaderStart record; readers skip them without checking.
  s.WriteBytes("ADS", 3);
  // Tag and length take six bytes, so the HeaderStart integer sits at open + 6 and is patched at
  // the end with the offset where the header ends.
  const std::int64_t open = s.Position();
  s.WriteInteger(ads::HeaderStart, 0);
  s.WriteText(ads::SourceName, path);
  if (filtered) s.WriteInteger(ads::Filtered, 1);
  s.WriteText(ads::SiteId, h.SiteId);
  s.WriteText(ads::Note, h.Note);
  s.WriteInteger(ads::LoggerKind, h.LoggerKind);
  s.WriteText(ads::LoggerId, h.LoggerId);
  s.WriteText(ads::AltLoggerId, h.AltLoggerId);
  s.WriteSingle(ads::HeaderReal, h.HeaderReal);
  s.WriteInteger(ads::Mode, h.Mode);
  s.WriteDouble(ads::ExtraValue1, h.ExtraValue1);
  s.WriteExtended(ads::Scale1, h.Scale1);
  s.WriteExtended(ads::Offset1, h.Offset1);
  s.WriteExtended(ads::Scale2, h.Scale2);
  s.WriteExtended(ads::Offset2, h.Offset2);
  s.WriteDouble(ads::ExtraValue2, h.ExtraValue2);
  // Each of the three dimensions is stored as two bytes, low byte first, in one six-byte block.
  s.WriteInteger(ads::ChannelShape, h.Shape);
  std::uint8_t dims[6];
  for (int i = 0; i < 3; ++i) {
    dims[2 * i] = static_cast<std::uint8_t>(h.Dims[static_cast<std::size_t>(i)]);
    dims[2 * i + 1] = static_cast<std::uint8_t>(h.Dims[static_cast<std::size_t>(i)] >> 8);
  }
  s.WriteBlock(ads::ChannelDims, dims, 6);
  // The section file name is written only for a custom-shaped channel; other shapes need no points
  // file.
  if (h.Shape == csCustom) s.WriteText(ads::SectionFile, h.SectionFile);
  // Tenths of a millimetre, rounded to the nearest (halves to even).
  const long double tenths = std::nearbyint(h.BucketSize * 10);
  // Values that do not fit an int32 (or are not finite) are written as 0, so a later read gives a
  // bucket size of 0.
  s.WriteInteger(ads::BucketSize,
                 std::isfinite(static_cast<double>(tenths)) && std::fabs(tenths) < 2e9
                     ? static_cast<std::int32_t>(tenths)
                     : 0);
  s.WriteDouble(ads::StartTime, h.StartTime);
  s.WriteDouble(ads::EndTime, h.EndTime);
  // BuildBytes calls this twice at offset 0, the second time over the first, so both passes must
  // encode to the same length; only these two totals differ between them.
  s.WriteInteger(ads::SetCount, setCount);
  s.WriteInteger(ads::TotalReadings, totalReadings);
  s.WriteInteger(ads::HeaderEnd, 0);
  const std::int64_t end = s.Position();
  // Patches the HeaderStart value, then returns to the end so later writes append after the
  // header.
  s.Seek(open + 6);
  s.WriteValue(static_cast<std::uint32_t>(end), 4);
  s.Seek(end);
}

// Reads header records up to and including 511 (or a tag 0, or the end of the data).
void ReadHeader(TAdsFileStream& s, THeader& h) {
  // Only an explicit Filtered record with value 1 marks the dataset as filtered; every other field
  // keeps the value the caller put in h.
  h.Filtered = false;
  while (!s.AtEnd()) {
    const std::uint16_t tag = s.ReadTag();
    const std::int32_t length = s.ReadLength();
    switch (tag) {
    case ads::Filtered:
      h.Filtered = s.IntegerData(length) == 1;
      break;
    case ads::SourceName:
      h.SourceName = s.ReadText(length);
      break;
    case ads::SiteId:
      h.SiteId = s.ReadText(length);
      break;
    case ads::Note:
      h.Note = s.ReadText(length);
      break;
    case ads::LoggerKind:
      h.LoggerKind = s.IntegerData(length);
      break;
    case ads::LoggerId:
      h.LoggerId = s.ReadText(length);
      break;
    case ads::AltLoggerId:
      h.AltLoggerId = s.ReadText(length);
      break;
    case ads::HeaderReal:
      h.HeaderReal = static_cast<float>(s.SingleData(length));
      break;
    case ads::Mode:
      h.Mode = s.IntegerData(length);
      break;
    case ads::ExtraValue1:
      h.ExtraValue1 = s.DoubleData(length);
      break;
    case ads::Scale1:
      h.Scale1 = s.ExtendedData(length);
      break;
    case ads::Offset1:
      h.Offset1 = s.ExtendedData(length);
      break;
    case ads::Scale2:
      h.Scale2 = s.ExtendedData(length);
      break;
    case ads::Offset2:
      h.Offset2 = s.ExtendedData(length);
      break;
    case ads::ExtraValue2:
      h.ExtraValue2 = s.DoubleData(length);
      break;
    case ads::ChannelShape: {
      const std::int32_t v = s.IntegerData(length);
      // Shapes outside 0..7 are ignored and the value already in h is kept.
      if (v >= 0 && v <= 7) h.Shape = v;
      break;
    }
    case ads::ChannelDims: {
      std::uint8_t b[6] = {};
      s.ReadBlock(b, std::min<std::int32_t>(length, 6));
      s.Skip(length - 6);
      for (int i = 0; i < 3; ++i)
        h.Dims[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>(b[2 * i] | (b[2 * i + 1] << 8));
      break;
    }
    case ads::SectionFile:
      h.SectionFile = s.ReadText(length);
      // Recorded so ApplyHeader knows a section file was actually read.
      h.HasSectionFile = true;
      break;
    case ads::BucketSize:
      // The inverse of the tenths written by WriteHeader: a stored 2 reads back as 0.2.
      h.BucketSize = s.IntegerData(length) * 0.1L;
      break;
    case ads::StartTime:
      h.StartTime = s.DoubleData(length);
      break;
    case ads::EndTime:
      h.EndTime = s.DoubleData(length);
      break;
    case ads::HeaderEnd:
    // Tag 0 ends the header as well as HeaderEnd; both leave the stream just after their record,
    // at the first set block.
    case 0:
      s.Skip(length);
      return;
    default:
      s.Skip(length);
      break;
    }
  }
}

// LoggerKind and Mode are cut to their low byte here, which is why BuildAppend compares only the
// low byte of Mode.
void ApplyHeader(TReadingFile& f, const THeader& h) {
  f.Filtered = h.Filtered ? 1 : 0;
  f.SourceName = h.SourceName;
  f.SiteId = h.SiteId;
  f.Note = h.Note;
  f.LoggerKind = static_cast<std::uint8_t>(h.LoggerKind);
  f.LoggerId = h.LoggerId;
  f.AltLoggerId = h.AltLoggerId;
  f.HeaderReal = h.HeaderReal;
  f.Mode = static_cast<std::uint8_t>(h.Mode);
  f.ExtraValue1 = h.ExtraValue1;
  f.ExtraValue2 = h.ExtraValue2;
  f.Scale1 = h.Scale1;
  f.Offset1 = h.Offset1;
  f.Scale2 = h.Scale2;
  f.Offset2 = h.Offset2;
  TChannel& channel = ChannelOf(f);
  channel.SetShape(static_cast<std::uint8_t>(h.Shape));
  channel.SetDims(h.Dims[0], h.Dims[1], h.Dims[2]);
  // Setting the file name loads the section points, which may fail on an unreadable file.
  if (h.HasSectionFile) {
    try {
      channel.SetFileName(h.SectionFile);
    } catch (const EInOutError&) {
      // An unreadable section file leaves the channel without points; the readings stay.
    }
  }
  f.BucketSize = h.BucketSize;
  f.StartTime = h.StartTime;
  f.EndTime = h.EndTime;
}

// Writes the kind record then the raw bytes of n elements starting at from, in memory order.
template <typename T>
void WriteArray(TAdsFileStream& s, std::int32_t kind, const T* data, int from, int n) {
  s.WriteInteger(ads::BlockKind, kind);
  s.WriteBlock(ads::BlockData, data + from, static_cast<std::size_t>(n) * sizeof(T));
}

// Each record takes 12 bytes: the 8-byte time, a 2-byte tip count and 2 zero bytes; ReadFromStream
// reads the same layout.
void WriteTipRecords(TAdsFileStream& s, const TTipRecord* tips, int from, int n,
                     std::int64_t tipsMin, std::int64_t tipsMax, bool clamp) {
  s.WriteInteger(ads::BlockKind, ads::KindTipRecords);
  s.WriteTag(ads::BlockData);
  s.WriteLength(n * 12);
  for (int i = from; i < from + n; ++i) {
    std::int64_t t = tips[i].Tips;
    // Only a filtered save clamps: first to the filter's tip limits, then to 0..65535; unfiltered
    // counts are cast to 16 bits as they are.
    if (clamp) {
      if (t < tipsMin) t = tipsMin;
      if (t > tipsMax) t = tipsMax;
      t = std::clamp<std::int64_t>(t, 0, 65535); // what a tip count can hold
    }
    std::uint64_t bits;
    std::memcpy(&bits, &tips[i].Time, 8);
    s.WriteValue(bits, 8);
    s.WriteValue(static_cast<std::uint16_t>(t), 2);
    s.WriteValue(0, 2);
  }
}

// The block of readings from..from+n-1 with the given start and end; values passed
// through clampDepth / clampVelocity / the tip limits when a filter is given.
int WriteSetBlock(const TReadingSet& set, TAdsFileStream& s, int from, int n, double start,
                  double end, const TFilterLimits* filter) {
  // Remembered so the SetStart value can be patched with the block's end and so a failed block can
  // be cut off.
  const std::int64_t open = s.Position();
  try {
    s.WriteInteger(ads::SetStart, 0);
    s.WriteDouble(ads::SetStartTime, start);
    s.WriteDouble(ads::SetEndTime, end);
    s.WriteDouble(ads::SetInterval, set.Interval);
    s.WriteInteger(ads::TripLevel, set.TripLevel);
    s.WriteInteger(ads::SetMode, set.Mode);
    s.WriteInteger(ads::SetCount546, n);
    s.WriteText(ads::LoggerId, set.LoggerId);
    // Mode picks which arrays go in the block; mode 7 also carries the pipe diameter.
    const int mode = set.Mode;
    if (mode == 7) s.WriteExtended(ads::PipeDiameter, set.PipeDiameter);
    const std::uint16_t* depths = DepthsOf(set);
    const double* velocities = VelocitiesOf(set);
    const TTipRecord* tips = TipRecordsOf(set);
    const double* stamps = TimeStampsOf(set);
    // Unfiltered depths go straight from the set's array; filtered ones are copied first so the
    // set itself is not changed.
    auto writeDepths = [&] {
      if (!depths) return;
      if (!filter) return WriteArray(s, ads::KindDepths, depths, from, n);
      std::vector<std::uint16_t> v(depths + from, depths + from + n);
      // Limits beyond what a depth can hold are held at its ends (0 and 65535 mm).
      const auto depthOf = [](long double limit) {
        return static_cast<std::uint16_t>(std::clamp(std::trunc(limit), 0.0L, 65535.0L));
      };
      for (auto& d : v) {
        // A depth below DepthMin is raised to it, one above DepthMax lowered; the defaults -1 and
        // the long double maximum map to 0 and 65535, leaving every depth as it is.
        if (d < filter->DepthMin)
          d = depthOf(filter->DepthMin);
        else if (d > filter->DepthMax)
          d = depthOf(filter->DepthMax);
      }
      WriteArray(s, ads::KindDepths, v.data(), 0, n);
    };
    auto writeVelocities = [&] {
      if (!velocities) return;
      if (!filter) return WriteArray(s, ads::KindVelocities, velocities, from, n);
      std::vector<double> v(velocities + from, velocities + from + n);
      for (auto& x : v) {
        if (x < filter->VelocityMin)
          x = static_cast<double>(filter->VelocityMin);
        else if (x > filter->VelocityMax)
          x = static_cast<double>(filter->VelocityMax);
      }
      WriteArray(s, ads::KindVelocities, v.data(), 0, n);
    };
    auto writeTips = [&] {
      if (tips)
        WriteTipRecords(s, tips, from, n, filter ? filter->TipsMin : 0,
                        filter ? filter->TipsMax : 0, filter != nullptr);
    };
    auto writeStamps = [&] {
      if (stamps) WriteArray(s, ads::KindTimeStamps, stamps, from, n);
    };
    // Modes 1 and 7 carry velocities, 2 depths, 3 both, 4 tips with time stamps, 5 and 6
    // velocities with time stamps; any other mode writes only the set records.
    switch (mode) {
    case 1:
      writeVelocities();
      break;
    case 2:
      writeDepths();
      break;
    case 3:
      writeDepths();
      writeVelocities();
      break;
    case 4:
      writeTips();
      writeStamps();
      break;
    case 5:
    case 6:
      writeVelocities();
      writeStamps();
      break;
    case 7:
      writeVelocities();
      break;
    default:
      break;
    }
    s.WriteInteger(ads::SetEnd, 0);
    const std::int64_t close = s.Position();
    // Same patch as in WriteHeader: the SetStart value becomes the offset just after SetEnd, which
    // WalkOldBlocks records for each block.
    s.Seek(open + 6);
    s.WriteValue(static_cast<std::uint32_t>(close), 4);
    s.Seek(close);
  } catch (...) {
    // Leave no half block behind: the stream ends where this block began.
    auto bytes = s.TakeBytes();
    bytes.resize(static_cast<std::size_t>(open));
    s = TAdsFileStream(std::move(bytes));
    s.Seek(open);
    throw;
  }
  return n;
}

// Writes every set (or, with filter, every set through it); a set that cannot be encoded
// is left out and counted.
void WriteSets(const TReadingFile& file, TAdsFileStream& s, const TFilterLimits* filter,
               TBuilt& built) {
  for (int i = 0; i < file.SetCount(); ++i) {
    const TReadingSet& set = *file.SetAt(i);
    try {
      // SaveToStream returns 0 for an empty set without writing, so the empty block is written
      // here; a filtered save drops empty sets instead.
      if (!filter && set.Count() == 0) {
        // An empty set keeps its block, so that set n of the dataset is set n of the
        // logger file.
        WriteSetBlock(set, s, 0, 0, set.StartTime, set.EndTime, nullptr);
        ++built.Sets;
        continue;
      }
      // A set writing nothing (all readings outside the filter range) is not counted, and the
      // header total then matches the blocks that have readings.
      const int n =
          filter ? SaveFilteredToStream(set, s, *filter) : SaveToStream(set, s, WriteAllReadings);
      if (n > 0) {
        ++built.Sets;
        built.Readings += n;
      }
    } catch (const EAdsStream&) {
      ++built.LeftOut;
    }
  }
}

// False when the header cannot be encoded.
bool BuildBytes(const TReadingFile& file, const std::string& path, const TFilterLimits* filter,
                std::vector<std::uint8_t>& bytes, TBuilt& built) {
  const THeader h = HeaderOf(file);
  TAdsFileStream s;
  try {
    // A header that cannot be encoded fails the whole save; a set that cannot be encoded is only
    // left out.
    WriteHeader(s, h, path, filter != nullptr, 0, 0);
  } catch (const EAdsStream&) {
    return false;
  }
  WriteSets(file, s, filter, built);
  // The totals are known only now, so the header is rewritten over the placeholder.
  s.Seek(0);
  WriteHeader(s, h, path, filter != nullptr, built.Sets, built.Readings);
  bytes = s.TakeBytes();
  return true;
}

// The set blocks of an existing dataset after its header: their extent and totals.
struct TOldBlocks {
  std::int64_t From = 0, To = 0;
  // First is the offset of a block's SetStart record, second the offset just after its SetEnd
  // record.
  std::vector<std::pair<std::int64_t, std::int64_t>> Blocks; // start of each 512 record, end
  std::int32_t Sets = 0, Readings = 0;
};

// Called with the stream just past the old header; records outside set blocks are skipped, and any
// stream error, including a set with no SetEnd, makes the whole walk fail.
bool WalkOldBlocks(TAdsFileStream& s, TOldBlocks& out) {
  out.From = s.Position();
  try {
    while (!s.AtEnd()) {
      const std::int64_t start = s.Position();
      const std::uint16_t tag = s.ReadTag();
      const std::int32_t length = s.ReadLength();
      if (tag != ads::SetStart) {
        s.Skip(length);
        continue;
      }
      s.Skip(length);
      std::int32_t count = 0;
      for (;;) {
        const std::uint16_t t = s.ReadTag();
        const std::int32_t len = s.ReadLength();
        if (t == ads::SetCount546)
          count = s.IntegerData(len);
        else
          s.Skip(len);
        // The SetEnd record is consumed before leaving, so the block's end offset is the position
        // after it.
        if (t == ads::SetEnd) break;
      }
      out.Blocks.emplace_back(start, s.Position());
      ++out.Sets;
      // Negative stored counts add nothing to the total.
      out.Readings += std::max(count, 0);
    }
  } catch (const EAdsStream&) {
    return false;
  }
  out.To = s.Position();
  return true;
}

enum class TAppendBuild { Built, Refused, Failed };

// Builds the appended file from the existing dataset's bytes.
TAppendBuild BuildAppend(const TReadingFile& file, const std::string& path,
                         std::vector<std::uint8_t> oldBytes, std::vector<std::uint8_t>& bytes,
                         TBuilt& built) {
  // The old file's values override the snapshot in ReadHeader, so the rewritten header keeps the
  // old file's fields, including its EndTime.
  TAdsFileStream in(std::move(oldBytes));
  THeader h = HeaderOf(file); // fields the old header lacks keep the file's values
  TOldBlocks blocks;
  // Nine bytes is the mark plus one tag and length, the smallest file that can hold a HeaderStart
  // record.
  bool ok = in.Size() >= 9 && std::memcmp(in.Bytes().data(), "ADS", 3) == 0;
  if (ok) {
    try {
      in.Skip(3);
      ok = in.ReadTag() == ads::HeaderStart;
      if (ok) {
        in.Skip(in.ReadLength());
        ReadHeader(in, h);
      }
    } catch (const EAdsStream&) {
      ok = false;
    }
  }
  if (ok) ok = WalkOldBlocks(in, blocks);
  // Appending is refused unless the old file parses fully and has the same mode (low byte) and
  // site id as the data being saved.
  if (!ok || (h.Mode & 0xFF) != file.Mode || h.SiteId != file.SiteId) return TAppendBuild::Refused;

  TAdsFileStream out;
  try {
    WriteHeader(out, h, path, false, 0, 0);
  } catch (const EAdsStream&) {
    return TAppendBuild::Failed;
  }
  // The old blocks, byte for byte, each 512 record pointing at its new end.
  const std::int64_t shift = out.Position() - blocks.From;
  const auto& old = in.Bytes();
  out.WriteBytes(old.data() + blocks.From, static_cast<std::size_t>(blocks.To - blocks.From));
  for (const auto& [start, end] : blocks.Blocks) {
    // Rewrites each copied SetStart value, which points at its block's end, to the block's new
    // end.
    out.Seek(start + shift + 6);
    out.WriteValue(static_cast<std::uint32_t>(end + shift), 4);
  }
  out.Seek(out.Size());
  // Header totals combine the old blocks with the new ones; built counts only what this save
  // added.
  std::int32_t sets = blocks.Sets, readings = blocks.Readings;
  for (int i = 0; i < file.SetCount(); ++i) {
    const TReadingSet& set = *file.SetAt(i);
    // Sets ending before the old end time have nothing new to add; the negated test also skips a
    // NaN end.
    if (!(set.End() >= h.EndTime)) continue;
    try {
      // Only readings later than the end time reached so far are written, so a reading already in
      // the file is not written twice.
      const int n = SaveToStream(set, out, h.EndTime);
      if (n > 0) {
        ++sets;
        readings += n;
        ++built.Sets;
        built.Readings += n;
      }
    } catch (const EAdsStream&) {
      ++built.LeftOut;
    }
    // Advances even when the set wrote nothing or failed, so later sets add only readings after
    // this set's end.
    h.EndTime = set.End();
  }
  out.Seek(0);
  WriteHeader(out, h, path, false, sets, readings);
  bytes = out.TakeBytes();
  return TAppendBuild::Built;
}

TSaveResult Problem(TSaveStatus status, std::string key, std::string text, const std::string& path,
                    std::string reason = {}) {
  TSaveResult r;
  r.Status = status;
  r.Key = std::move(key);
  r.Text = std::move(text);
  r.Path = path;
  r.Reason = std::move(reason);
  return r;
}

TSaveResult SaveTo(TReadingFile& file, const std::string& path, TAdsSaveMode mode,
                   const TFilterLimits* filter) {
  // Any extension other than .ads, in any letter case, cancels without touching the disk.
  if (!EqualsNoCase(std::filesystem::path(path).extension().string(), ".ads")) {
    TSaveResult r;
    r.Status = TSaveStatus::Cancelled;
    r.Path = path;
    return r;
  }
  std::vector<std::uint8_t> bytes;
  TBuilt built;
  TSaveResult result;
  result.Path = path;
  result.Status = TSaveStatus::Saved;
  std::optional<std::vector<std::uint8_t>> old;
  int readError = 0;
  // A filtered save never appends, even when asked to.
  if (mode == TAdsSaveMode::Append && !filter) {
    // Example: readError ENOENT means the file does not exist, and the save falls through to a
    // fresh write.
    old = ReadWholeFile(path, &readError);
    // Nothing there yet: the dataset is written anew. There, but unreadable: nothing is
    // written over it.
    if (!old && readError != ENOENT)
      return Problem(TSaveStatus::Failed, "FL_STREAMPROBLEM", Text("FL_STREAMPROBLEM"), path,
                     std::strerror(readError));
  }
  if (old) {
    switch (BuildAppend(file, path, std::move(*old), bytes, built)) {
    case TAppendBuild::Refused:
      // The data is marked unmodified even though nothing was written; no change message is
      // posted.
      file.Modified = 0;
      return Problem(TSaveStatus::Refused, "", "This data cannot be appended to this file", path);
    case TAppendBuild::Failed:
      result.Status = TSaveStatus::Failed;
      break;
    case TAppendBuild::Built:
      break;
    }
  } else if (!BuildBytes(file, path, filter, bytes, built)) {
    result.Status = TSaveStatus::Failed;
  }
  std::string reason;
  // A failed build never reaches the disk; the existing file stays as it was.
  if (result.Status == TSaveStatus::Saved && !WriteFileAtomic(path, bytes, &reason)) {
    result.Status = TSaveStatus::Failed;
    result.Reason = reason;
  }
  // A written file with some sets left out is reported as Partial.
  if (result.Status == TSaveStatus::Saved && built.LeftOut > 0)
    result.Status = TSaveStatus::Partial;
  if (result.Status != TSaveStatus::Saved) {
    result.Key = "FL_STREAMPROBLEM";
    result.Text = Text("FL_STREAMPROBLEM");
  }
  result.SetsWritten = built.Sets;
  result.ReadingsWritten = built.Readings;
  result.SetsLeftOut = built.LeftOut;
  // Reached on every outcome but Cancelled and Refused, so a failed write still clears Modified
  // and posts the change message.
  file.Modified = 0;
  MessageBus().PostToAll({UM_DATAFILESCHANGED, TFileWritten{path}});
  return result;
}

} // namespace

std::string TSaveResult::Description() const {
  // A result without text, such as a plain Saved or Cancelled, describes nothing.
  if (Text.empty()) return {};
  std::string line = Text;
  // The path is added only when the text does not already contain it.
  if (!Path.empty() && line.find(Path) == std::string::npos) line += ": " + Path;
  if (!Reason.empty()) line += " (" + Reason + ")";
  if (Status == TSaveStatus::Partial)
    line += " (" + std::to_string(SetsLeftOut) +
            (SetsLeftOut == 1 ? " set could not be written)" : " sets could not be written)");
  // Line breaks from the text or reason become spaces so the description stays on one line.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

std::optional<TAdsSaveMode> AskAdsSaveMode(const std::string& path, bool allowAppend) {
  // A new file is overwritten without asking.
  if (!FileExists(path)) return TAdsSaveMode::Overwrite;
  std::vector<std::string> buttons;
  if (allowAppend) buttons.push_back("Append");
  buttons.push_back("Overwrite");
  buttons.push_back("Cancel");
  // Cancel is always the last button: index 2 with Append offered, 1 without.
  const int cancel = static_cast<int>(buttons.size()) - 1;
  const int answer = ShowMessageBox("Confirmation", "Append new data or overwrite existing file?",
                                    buttons, cancel, 0, TBoxIcon::Question);
  if (answer == cancel || answer < 0) return std::nullopt;
  // Index 0 means Append only when Append was offered; otherwise index 0 is Overwrite.
  return allowAppend && answer == 0 ? TAdsSaveMode::Append : TAdsSaveMode::Overwrite;
}

void ShowSaveProblem(const TSaveResult& result) {
  switch (result.Status) {
  case TSaveStatus::Saved:
  case TSaveStatus::Cancelled:
    return;
  case TSaveStatus::Refused:
  case TSaveStatus::Failed:
  case TSaveStatus::Partial:
    Prompts().PlainMessage(result.Text);
    return;
  }
}

void ShowReadProblem(const TReadResult& result) {
  if (result.Ok()) return;
  // Damage shows a fixed message; other failures show the result's own message.
  if (result.Status == TReadStatus::Damaged)
    Prompts().PlainMessage(Text("FL_READSTREAMPROBLEM"));
  else
    Prompts().PlainMessage(result.Message());
}

TFilterLimits PrepareFilterLimits(const TFilterParams& p, long double bucketSize) {
  // Starts from the current units and swaps in the units the filter text was typed in, so
  // ParseValue reads the limits in those units.
  TUnits units = CurrentUnits();
  units.Length = static_cast<std::uint8_t>(p.LengthUnit);
  units.Velocity = static_cast<std::uint8_t>(p.VelocityUnit);
  units.FlowVol = static_cast<std::uint8_t>(p.FlowVolumeUnit);
  units.FlowPer = static_cast<std::uint8_t>(p.FlowTimeUnit);
  const long double none = std::numeric_limits<long double>::max();
  // Blank or all-space text gives the open default: -1 for a minimum, the long double maximum for
  // a maximum.
  auto lim = [&](const std::string& text, TUnitKind kind, long double empty) {
    return text.find_first_not_of(' ') == std::string::npos ? empty : units.ParseValue(text, kind);
  };
  TFilterLimits l;
  l.DepthMin = lim(p.DepthMin, ukLength, -1);
  l.DepthMax = lim(p.DepthMax, ukLength, none);
  l.VelocityMin = lim(p.VelocityMin, ukVelocity, -1);
  l.VelocityMax = lim(p.VelocityMax, ukVelocity, none);
  l.FlowMin = lim(p.FlowMin, ukFlow, -1);
  l.FlowMax = lim(p.FlowMax, ukFlow, none);
  // A typed amount becomes a tip count by dividing by the bucket size and rounding: 1.0 with a
  // bucket of 0.2 gives 5 tips.
  auto tips = [&](const std::string& text, std::int64_t empty) -> std::int64_t {
    if (text.find_first_not_of(' ') == std::string::npos || !(bucketSize > 0)) return empty;
    const long double v = std::nearbyint(units.ParseValue(text, ukNone) / bucketSize);
    // Results out of range, or NaN, fall back to the open default, as does a bucket size that is
    // not positive.
    if (!(v > -1e15L && v < 1e15L)) return empty;
    return static_cast<std::int64_t>(v);
  };
  l.TipsMin = tips(p.TipsMin, -1);
  l.TipsMax = tips(p.TipsMax, INT32_MAX);
  l.Start = p.Start;
  l.Stop = p.Stop;
  return l;
}

int SaveToStream(const TReadingSet& set, TAdsFileStream& stream, TDateTime after) {
  const int count = set.Count();
  int k = 0;
  // WriteAllReadings writes the whole set from reading 0.
  if (after != WriteAllReadings) {
    const bool rain = set.Mode == 4;
    k = 0;
    // Rain sets (mode 4) keep a reading at the cut time itself; other sets start strictly after
    // it. Example: readings at 09:00 and 09:15 with after = 09:00 give k = 0 for rain and k = 1
    // otherwise.
    while (k < count &&
           !(rain ? set.Time(k) >= after - TimeSlack : set.Time(k) > after + TimeSlack))
      ++k;
  }
  if (k >= count) return 0;
  // A block starting past the first reading takes that reading's time as its start.
  const double start = k == 0 ? set.StartTime : set.Time(k);
  return WriteSetBlock(set, stream, k, count - k, start, set.EndTime, nullptr);
}

int SaveFilteredToStream(const TReadingSet& set, TAdsFileStream& stream,
                         const TFilterLimits& limits) {
  const int count = set.Count();
  // Only modes 1 to 7 are written through a filter.
  if (set.Mode < 1 || set.Mode > 7) return 0;
  int k = 0;
  // A Start or Stop of 0 means no bound on that side.
  if (limits.Start != 0)
    while (k < count && set.Time(k) < limits.Start - TimeSlack)
      ++k;
  if (k >= count) return 0;
  int n = 0, last = -1;
  // Counts readings from k up to Stop; the block then takes n readings from k onward, so readings
  // are taken to be in time order.
  for (int i = k; i < count; ++i) {
    if (limits.Stop == 0 || set.Time(i) <= limits.Stop + TimeSlack) {
      ++n;
      last = i;
    }
  }
  if (n == 0) return 0;
  // Example: readings at times 1, 2, 3 with Stop = 2 give n = 2, last = 1 and an end of time 2.
  const double end = last == 0 ? set.EndTime : set.Time(last);
  return WriteSetBlock(set, stream, k, n, set.Time(k), end, &limits);
}

// Called with the stream just past a SetStart record; reads records up to and including SetEnd,
// and throws if the data ends first.
void ReadFromStream(TReadingSet& set, TAdsFileStream& s) {
  std::int32_t kind = -1;
  std::int32_t count = 0;
  bool countSeen = false;
  std::vector<std::uint16_t> depths;
  std::vector<double> velocities, stamps;
  std::vector<TTipRecord> tips;
  bool hasDepths = false, hasVelocities = false, hasTips = false, hasStamps = false;
  for (;;) {
    if (s.AtEnd()) throw EAdsStream("the file ends inside a set");
    const std::uint16_t tag = s.ReadTag();
    const std::int32_t length = s.ReadLength();
    switch (tag) {
    case ads::SetStartTime:
      set.StartTime = s.DoubleData(length);
      break;
    case ads::SetEndTime:
      set.EndTime = s.DoubleData(length);
      break;
    case ads::SetInterval:
      set.Interval = s.DoubleData(length);
      break;
    case ads::TripLevel:
      set.TripLevel = static_cast<std::uint16_t>(s.IntegerData(length));
      break;
    case ads::SetMode:
      set.Mode = static_cast<std::uint8_t>(s.IntegerData(length));
      break;
    case ads::SetCount546:
      count = std::max(s.IntegerData(length), 0);
      countSeen = true;
      break;
    // The kind stays set until the next BlockKind record, and tells the following BlockData how to
    // read its bytes.
    case ads::BlockKind:
      kind = s.IntegerData(length);
      break;
    case ads::BlockData:
      switch (kind) {
      case ads::KindDepths: {
        // Trailing bytes that do not make a whole element are skipped.
        depths.resize(static_cast<std::size_t>(length / 2));
        s.ReadBlock(depths.data(), static_cast<std::int64_t>(depths.size()) * 2);
        s.Skip(length % 2);
        hasDepths = true;
        break;
      }
      case ads::KindVelocities: {
        // Older files hold 16-bit words here. With the count known, the length tells;
        // otherwise a first value that only makes sense as a tiny denormal does.
        bool words;
        // Example: a count of 100 with a length of 200 means 16-bit words, with 800 means doubles.
        if (countSeen && count > 0 && length == 2LL * count)
          words = true;
        else if (countSeen && count > 0 && length == 8LL * count)
          words = false;
        else {
          double first = 0;
          // Peeks at the first eight bytes without moving the stream.
          if (length >= 8) std::memcpy(&first, s.Bytes().data() + s.Position(), 8);
          words = first != 0 && std::fabs(first) < 1e-10;
        }
        if (words) {
          std::vector<std::uint16_t> w(static_cast<std::size_t>(length / 2));
          s.ReadBlock(w.data(), static_cast<std::int64_t>(w.size()) * 2);
          s.Skip(length % 2);
          velocities.assign(w.begin(), w.end());
        } else {
          velocities.resize(static_cast<std::size_t>(length / 8));
          s.ReadBlock(velocities.data(), static_cast<std::int64_t>(velocities.size()) * 8);
          s.Skip(length % 8);
        }
        hasVelocities = true;
        break;
      }
      case ads::KindTipRecords: {
        tips.resize(static_cast<std::size_t>(length / 12));
        for (auto& r : tips) {
          r.Time = s.ReadDouble();
          // The tip count is read with ReadTag because both are 2-byte values.
          r.Tips = s.ReadTag();
          s.Skip(2);
        }
        s.Skip(length % 12);
        hasTips = true;
        break;
      }
      case ads::KindTimeStamps: {
        stamps.resize(static_cast<std::size_t>(length / 8));
        s.ReadBlock(stamps.data(), static_cast<std::int64_t>(stamps.size()) * 8);
        s.Skip(length % 8);
        hasStamps = true;
        break;
      }
      default:
        s.Skip(length);
        break;
      }
      break;
    case ads::PipeDiameter:
      set.PipeDiameter = s.ExtendedData(length);
      break;
    case ads::SetEnd:
      s.Skip(length);
      goto done;
    default:
      s.Skip(length);
      break;
    }
  }
done:
  // Count never exceeds what the arrays hold.
  if (hasDepths) count = std::min<std::int32_t>(count, static_cast<std::int32_t>(depths.size()));
  if (hasVelocities)
    count = std::min<std::int32_t>(count, static_cast<std::int32_t>(velocities.size()));
  if (hasTips) count = std::min<std::int32_t>(count, static_cast<std::int32_t>(tips.size()));
  if (hasStamps) count = std::min<std::int32_t>(count, static_cast<std::int32_t>(stamps.size()));
  // Every array holds exactly Count elements (time stamps of a rain set three more).
  const auto n = static_cast<std::size_t>(count);
  SetCountRaw(set, count);
  if (hasDepths) {
    depths.resize(n);
    SetDepthsArray(set, std::move(depths));
  }
  if (hasVelocities) {
    velocities.resize(n);
    SetVelocitiesArray(set, std::move(velocities));
  }
  if (hasTips) {
    tips.resize(n);
    SetTipRecordsArray(set, std::move(tips));
  }
  // Time stamps are moved in as read, without being cut to the count.
  if (hasStamps) SetTimeStampsArray(set, std::move(stamps));
  // An end time before the start is raised to the start.
  if (set.EndTime < set.StartTime) set.EndTime = set.StartTime;
}

// Builds an unfiltered image with nothing written to disk; which sets were left out is not
// reported.
bool BuildAdsBytes(const TReadingFile& file, const std::string& path,
                   std::vector<std::uint8_t>& bytes) {
  TBuilt built;
  return BuildBytes(file, path, nullptr, bytes, built);
}

TSaveResult SaveAds(TReadingFile& file, const std::string& path, TAdsSaveMode mode) {
  TSaveResult r = SaveTo(file, path, mode, nullptr);
  // The dataset takes the new path only when the file was written, fully or in part.
  if (r.Status == TSaveStatus::Saved || r.Status == TSaveStatus::Partial) file.FileName = path;
  return r;
}

TSaveResult SaveFilteredAds(TReadingFile& file, const TFilterParams& params,
                            const std::string& newName) {
  const TFilterLimits limits = PrepareFilterLimits(params, file.BucketSize);
  // The flag tells other code that a filtered save runs; it is cleared whatever happens.
  struct TFlag {
    TReadingFile& F;
    // Set for the length of the save; the destructor clears it even when SaveTo throws.
    explicit TFlag(TReadingFile& f) : F(f) { F.FilterSaving = 1; }
    ~TFlag() { F.FilterSaving = 0; }
  } flag(file);
  return SaveTo(file, newName, TAdsSaveMode::Overwrite, &limits);
}

namespace {

// The extension check comes before the prompt so a wrong extension never asks anything.
TSaveResult AskAndSave(TReadingFile& file, const std::string& path, bool allowAppend) {
  if (!EqualsNoCase(std::filesystem::path(path).extension().string(), ".ads")) {
    TSaveResult r;
    r.Status = TSaveStatus::Cancelled;
    r.Path = path;
    return r;
  }
  const auto mode = AskAdsSaveMode(path, allowAppend);
  if (!mode) {
    TSaveResult r;
    r.Status = TSaveStatus::Cancelled;
    r.Path = path;
    return r;
  }
  // A problem is shown to the user here; the result is still returned to the caller.
  const TSaveResult r = SaveAds(file, path, *mode);
  ShowSaveProblem(r);
  return r;
}

} // namespace

TSaveResult Save(TReadingFile& file, bool allowAppend) {
  // The path is copied before saving, since SaveAds may assign file.FileName.
  const std::string path = file.FileName;
  return AskAndSave(file, path, allowAppend);
}

TSaveResult SaveAs(TReadingFile& file, const std::string& path, bool allowAppend) {
  return AskAndSave(file, path, allowAppend);
}

TSaveResult SaveFilteredCopy(TReadingFile& file, const TFilterParams& params,
                             const std::string& newName) {
  TSaveResult r;
  r.Path = newName;
  r.Status = TSaveStatus::Cancelled;
  if (!EqualsNoCase(std::filesystem::path(newName).extension().string(), ".ads")) return r;
  // Append is not offered; a cancel or closed box returns the Cancelled result.
  if (!AskAdsSaveMode(newName, false)) return r;
  r = SaveFilteredAds(file, params, newName);
  ShowSaveProblem(r);
  return r;
}

TReadResult ReadAdsBytes(TReadingFile& file, std::vector<std::uint8_t> bytes,
                         const std::string& path, TProgress& progress) {
  // Set before reading so even a damaged file leaves the dataset named after its path.
  file.FileName = path;
  TProgressTicker ticker(progress, LoadingText(path), static_cast<std::int64_t>(bytes.size()));
  TAdsFileStream s(std::move(bytes));
  TReadResult result = TReadResult::Success(path);
  try {
    // The three mark bytes are skipped without being checked.
    s.Skip(3);
    while (!s.AtEnd()) {
      const std::uint16_t tag = s.ReadTag();
      const std::int32_t length = s.ReadLength();
      if (tag == ads::HeaderStart) {
        s.Skip(length);
        // Fields the file lacks keep the dataset's current values.
        THeader h = HeaderOf(file);
        try {
          ReadHeader(s, h);
        } catch (const EAdsStream&) {
          // The fields read before the damage are kept.
          ApplyHeader(file, h);
          throw;
        }
        ApplyHeader(file, h);
      } else if (tag == ads::SetStart) {
        s.Skip(length);
        auto set = NewSetFor(file);
        // A set that throws here is not added; sets read before it stay in the file.
        ReadFromStream(*set, s);
        AddSet(file, std::move(set));
        ticker.Step(s.Position());
      } else {
        s.Skip(length);
      }
    }
  } catch (const EAdsStream&) {
    // Reports where reading stopped and how many sets were kept.
    result = TReadResult::Damage("FL_READSTREAMPROBLEM", path, s.Position(), file.SetCount());
  }
  // Summary and flows are recomputed even after damage, over the sets that were read.
  file.UpdateSummary();
  file.ComputeFlows();
  ticker.Finish();
  return result;
}

TReadResult ReadAds(TReadingFile& file, const std::string& path, TProgress& progress) {
  int error = 0;
  auto bytes = ReadWholeFile(path, &error);
  if (!bytes) {
    // The path is recorded even when the file could not be read.
    file.FileName = path;
    return TReadResult::SystemError(path, error);
  }
  return ReadAdsBytes(file, std::move(*bytes), path, progress);
}

} // namespace vorn
