#pragma once
// Series of the fast graph: points of (time, value, break flag) in arrays of a fixed
// capacity, with the value range of every view level.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/platform/Canvas.h"

namespace vorn {

// Number of view levels of a fast graph (level 0 is the full view).
constexpr int GraphLevels = 50;

// Series kinds.
constexpr std::uint8_t skTime = 0;        // ordinary time series
constexpr std::uint8_t skNonNegative = 1; // its value axis never goes below 0
constexpr std::uint8_t skScatter = 2;     // a scatter series (series 0 of a scatter graph)

class TFastSeries {
public:
  TFastSeries(std::int32_t capacity, std::uint8_t kind, TColor colour, std::string name);
  virtual ~TFastSeries();
  TFastSeries(const TFastSeries&) = delete;
  TFastSeries& operator=(const TFastSeries&) = delete;

  std::uint8_t Kind;
  std::int32_t Capacity;
  double XLow = 0, XHigh = 0;
  TColor Colour;
  std::string Name;
  std::uint8_t Visible = 1;

  // Time of point i in days, or 0 when that time is not above 1e-10 (or i is not a
  // stored point).
  virtual double GetX(std::int32_t index) const = 0;
  // Starts a new line piece with this point: the value is stored as it is and the break
  // flag is set. The first point of a series also sets the initial value range.
  virtual void AddFirstPoint(double time, double value) = 0;
  // Adds a point; a non-zero break flag lifts the pen before it. Points beyond the
  // capacity are ignored.
  virtual void AddPoint(std::uint8_t breakFlag, double time, double value) = 0;

  // The stored value of point i (0 for an index that holds no point).
  double GetY(std::int32_t index) const;
  // Whether point i starts a line piece.
  bool GetBreak(std::int32_t index) const;

  double YMin(int level) const { return YMins[Clamp(level)]; }
  double YMax(int level) const { return YMaxs[Clamp(level)]; }
  void SetYMin(int level, double v) { YMins[Clamp(level)] = v; }
  void SetYMax(int level, double v) { YMaxs[Clamp(level)] = v; }

  // Points held (0..Capacity).
  virtual std::int32_t Count() const = 0;
  // Raw access for the drawing code (Count() entries each).
  const double* Values() const { return ValueArray.get(); }
  const std::uint8_t* Breaks() const { return BreakArray.get(); }
  virtual const double* Times() const = 0;
  // True while every point was added at a time not before the one before it; the
  // drawing code then finds the visible points by binary search.
  bool TimesAscending() const { return Ascending; }

protected:
  static int Clamp(int level) {
    return level < 0 ? 0 : level >= GraphLevels ? GraphLevels - 1 : level;
  }
  void NoteValue(std::int32_t count, double value, bool firstPoint);
  void NoteTime(std::int32_t count, double time, double previousTime);

  std::unique_ptr<double[]> ValueArray;
  std::unique_ptr<std::uint8_t[]> BreakArray;
  std::array<double, GraphLevels> YMins{};
  std::array<double, GraphLevels> YMaxs{};
  bool Ascending = true;
};

class TIrregularSeries : public TFastSeries {
public:
  TIrregularSeries(std::int32_t capacity, std::uint8_t kind, TColor colour, std::string name);

  double GetX(std::int32_t index) const override;
  void AddFirstPoint(double time, double value) override;
  void AddPoint(std::uint8_t breakFlag, double time, double value) override;
  std::int32_t Count() const override { return PointCount; }
  const double* Times() const override { return TimeArray.get(); }

private:
  void Store(std::uint8_t breakFlag, double time, double value, bool firstPoint);
  std::int32_t PointCount = 0;
  std::unique_ptr<double[]> TimeArray;
};

} // namespace vorn
