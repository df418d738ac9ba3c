#pragma once
// The data file browser's listing: what each data file of a directory holds (site,
// logger, logging mode letters) read from its first bytes without loading it, the file
// list grid and its sort by a column.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/ReadResult.h"
#include "core/platform/Progress.h"

namespace vorn {

class TextGrid;
class TReadingFile;

// The texts of the site, logger and mode columns of one file.
struct TFileDescription {
  std::string Site;
  std::string Logger;
  std::string Mode;
  bool operator==(const TFileDescription&) const = default;
};

// Bytes read from the start of a file for recognition and description.
constexpr std::size_t DescribeHeadSize = 146;

// The kind code of a file (0 to 12, as the recogniser gives it) from the first bytes
// already read (zero-filled behind a short file's end). An ".ads" file is examined
// further by the recogniser. Used so that one read of the head serves both the kind and
// the description.
int FileKindOfHead(const std::filesystem::path& path, std::span<const std::uint8_t> head);

// Site, logger and mode letters of a data file: read from the first set header of the
// logger formats, from the header records of an ".ads" file (AdsInfo), "???" three times
// for anything not recognised. Never raises; a file that cannot be read keeps "???". A
// damaged dataset header goes to *problems when given (see AdsInfo).
TFileDescription DescribeFile(const std::filesystem::path& path,
                              std::vector<TReadResult>* problems = nullptr);

// The header of an ".ads" file read for the listing: site (tag 288), logger (306, else
// 307), mode letters (310, "R" for logger kind 3 of tag 304, "DV+F" when the channel of
// tags 352 and 354 is defined). Every record length is checked against the file size; a
// record that does not fit ends the reading with the "FL_READSTREAMPROBLEM" text shown in
// a plain message box (or, when problems is given, a Damaged result naming the file added
// to it instead), and the texts read so far are kept. Empty texts when nothing is found.
TFileDescription AdsInfo(const std::filesystem::path& path,
                         std::vector<TReadResult>* problems = nullptr);
// The same from bytes in memory (the first bytes of a file; reading stops at their end
// without a message when the file is longer than what is given).
TFileDescription AdsInfoOfBytes(std::span<const std::uint8_t> bytes, std::int64_t fileSize,
                                bool& failed);

// Mode letters of a logging mode code: "V", "D", "DV", "R", "V*", "V+F"; "???" for the
// others (spot-average sets have no letters of their own).
std::string ModeLetters(int mode);

// Rebuilds the file list grid: five columns (titles "OF_FILE", "OF_EXT", "OF_SITE",
// "OF_LGGR", "OF_MODE" in row 0), one row per name: the name without extension, the
// lower-cased extension with its dot, and, unless the extension is ".aas", the
// description of the file. At least two rows; with no file the data row is empty. The
// first data row is selected. names are the directory's matching names in the order to
// show (ListFiles gives them sorted without regard to case). The files read are reported
// to progress; when it is cancelled ECancelled is raised and the grid is left as it was.
void FillFileGrid(const std::filesystem::path& directory, const std::vector<std::string>& names,
                  TextGrid& grid, TProgress& progress = NoProgress(),
                  std::vector<TReadResult>* problems = nullptr);
// ListFiles(directory, masks) then FillFileGrid.
void FillFileGrid(const std::filesystem::path& directory, std::string_view masks, TextGrid& grid,
                  TProgress& progress = NoProgress());

// The reading-set grid of the browser and the data table: six columns, titles "_VDNO",
// "_VDSTART", "_VDEND", "_VDNORDG" in row 0, then per set its number from 1, the date
// (DateText) and time (the locale's long time) of Start(), the same of End(), and
// Count(). Without a file one row whose first cell is "?".
void FillSetGrid(const TReadingFile* file, TextGrid& grid);

// Sorts the rows below the fixed rows by the text of column col, ascending, without
// regard to case; rows keep their cells together and equal texts keep their order.
void SortGridByColumn(TextGrid& grid, int col);

// Masks of the browser's file type filter, in the order offered (the first is the
// default): recognised data files, ".ads", ".hed", ".log", ".flo".
const std::vector<std::string>& DataFileMasks();

} // namespace vorn
