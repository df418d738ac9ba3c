#pragma once
// Pictures of a fast graph, stacked one band per series (RenderStacked): PNG, SVG, PDF
// and Windows metafile. Needs a running QGuiApplication (TOffscreenGui in vorn).
#include <QImage>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

class TCanvas;
class TFastGraph;

enum class TPictureFormat { Png, Svg, Pdf, Wmf };

// The format named by the file's extension (without regard to case); none for others.
std::optional<TPictureFormat> PictureFormatOf(const std::filesystem::path& path);

// The picture size for a surface width pixels wide: width x (30 + 287 per series + two
// label lines of the axis font).
QSize StackedPictureSize(const TFastGraph& graph, int width);

// The stacked graph on a white image (height 0: StackedPictureSize).
QImage RenderStackedImage(TFastGraph& graph, int width, int height = 0);

// A picture of width x height pixels drawn by paint (once, on a white surface for PNG, SVG
// and PDF), written to path in the format of its extension, crash-safely. False with a
// reason in *error when the format is unknown or the file cannot be written.
bool SavePicture(const std::filesystem::path& path, int width, int height,
                 const std::function<void(TCanvas&)>& paint, std::string* error = nullptr);
// The same on a white image (96 pixels per inch).
QImage RenderImage(int width, int height, const std::function<void(TCanvas&)>& paint);

// Writes the stacked graph to path in the format of its extension, crash-safely. False
// with a reason in *error when the format is unknown or the file cannot be written.
bool SaveStackedGraph(TFastGraph& graph, const std::filesystem::path& path, int width,
                      int height = 0, std::string* error = nullptr);

} // namespace vorn
