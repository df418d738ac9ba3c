#pragma once
// The curves of a scattergraph: depth against velocity (and flow) of a section by a pipe
// formula, by a fitted formula, or along a line of equal Froude number or equal flow.
// Depths in mm, velocities in cm/s, flows in l/s; the formulas work in SI units.
#include <cstdint>
#include <string>
#include <vector>

#include "core/measure/SectionGeometry.h"
#include "core/scatter/Hydraulics.h"

namespace vorn {

enum class TCurveKind : std::uint8_t {
  Manning,           // V = R^(2/3) S^(1/2) / n, optionally with Camp's varying n
  ColebrookWhite,    // the Colebrook-White velocity with roughness ks
  LanfearColl,       // V = C R^(2/3), C fitted through the origin
  StevensSchutzbach, // V = C R'^(2/3), R' of the section above an offset depth over the silt
  IsoFroude,         // v = Fr sqrt(g A/T)
  IsoQ,              // v = Q / A
};

struct TCurveSpec {
  TCurveKind Kind = TCurveKind::Manning;
  double N = 0.013;                    // Manning's n (s/m^(1/3)), running full when Camp is set
  bool Camp = false;                   // Manning: n varies with the fill as Camp's curve
  double Slope = 0;                    // fraction; Manning and Colebrook-White
  double Ks = 0.6;                     // mm; Colebrook-White
  double Viscosity = DefaultViscosity; // m²/s; Colebrook-White
  double C = 0;                        // m^(1/3)/s; Lanfear-Coll and Stevens-Schutzbach
  double Offset = 0;                   // mm above the silt; Stevens-Schutzbach
  double Froude = 1;                   // iso-Froude
  double Flow = 0;                     // l/s; iso-Q

  // Manning, Colebrook-White, Lanfear-Coll and Stevens-Schutzbach give velocity from
  // depth; iso-Froude and iso-Q are guide lines.
  bool IsVelocityModel() const { return Kind < TCurveKind::IsoFroude; }
};

// The velocity of the curve at a depth, cm/s, in the section (its silt included). Not a
// number where the curve has none: at or below the silt (Stevens-Schutzbach: below the
// silt and offset), at or above the crown for iso-Froude (the surface closes), nowhere
// wet for iso-Q; a formula missing its slope gives 0.
double CurveVelocity(const TCurveSpec& curve, const TSectionGeometry& section, double depth);

// A velocity model's mean velocity (cm/s) and flow (l/s) with the section running full,
// through the closed perimeter; not a number for the guide lines and undefined sections.
double FullBoreVelocity(const TCurveSpec& curve, const TSectionGeometry& section);
double FullBoreFlow(const TCurveSpec& curve, const TSectionGeometry& section);

struct TCurvePoint {
  double Depth = 0;    // mm
  double Velocity = 0; // cm/s
  double Flow = 0;     // l/s, velocity x the wetted area above the silt
};

// The curve drawn through steps + 1 depths from the silt (or offset) to the crown, ends
// included, leaving out depths where it has no value; iso-Froude lines stop one step
// below the crown.
std::vector<TCurvePoint> SampleCurve(const TCurveSpec& curve, const TSectionGeometry& section,
                                     int steps = 240);

// The curve's name and parameters for legends and tables, in the current language:
// "Manning n 0.013, S 1:200", "Lanfear-Coll C 52.1", "Froude 1", "Q 50 l/s"...
std::string CurveLabel(const TCurveSpec& curve);
// The method's name alone ("Manning", "Colebrook-White", ...).
std::string CurveMethodName(TCurveKind kind);
// The method's key in vorn's options and outputs: "design", "cw", "lanfear-coll",
// "stevens-schutzbach", "froude", "isoq".
const char* CurveMethodKey(TCurveKind kind);

} // namespace vorn
