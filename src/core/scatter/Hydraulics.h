#pragma once
// Uniform-flow formulas of part-full pipes and channels, in SI units: hydraulic radius in
// metres, velocity in m/s, roughness size in metres, kinematic viscosity in m²/s, slope
// as a fraction (0.005 for 1 in 200).
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// Acceleration due to gravity, m/s².
constexpr double Gravity = 9.81;
// Kinematic viscosity of sewage at about 15 °C, m²/s.
constexpr double DefaultViscosity = 1.14e-6;

// Manning: V = R^(2/3) S^(1/2) / n. 0 when R, S or n is not positive.
double ManningVelocity(double radius, double n, double slope);

// Camp's varying roughness of part-full pipes: n at the fill d/H over n running full, read
// from Camp's curve as straight pieces through (0, 1), (0.03, 1.1), (0.1, 1.22),
// (0.2, 1.28), (0.3, 1.28), (0.5, 1.24) and (1, 1). Fills outside 0..1 are clamped.
double CampRoughnessRatio(double fill);

// Colebrook-White for a part-full section, the pipe diameter replaced by 4R:
//   V = -2 sqrt(8 g R S) log10(ks / (14.8 R) + 2.51 nu / (4 R sqrt(8 g R S))).
// 0 when R or S is not positive (or the formula would give a velocity below 0).
double ColebrookWhiteVelocity(double radius, double ks, double slope, double viscosity);

// The velocity of Froude number fr at hydraulic depth A/T (metres): fr sqrt(g A/T).
double FroudeVelocity(double froude, double hydraulicDepth);

// A slope as a fraction from "0.005", "0.5%" or "1:200" (also "1/200"); none for a text
// that is none of these or a slope that is not above 0 and finite.
std::optional<double> ParseSlope(std::string_view text);
// "1:200" for slopes of 1 in 2 or flatter (the run rounded to 4 significant digits), the
// fraction otherwise ("0.6").
std::string SlopeText(double slope);

} // namespace vorn
