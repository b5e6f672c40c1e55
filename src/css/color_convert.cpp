/*
 * Converts colour components between the CSS colour spaces through one hub, CIE XYZ with a D65
 * white. to_xyz_d65 undoes a space's polar form or transfer curve and then applies matrices;
 * from_xyz_d65 runs the inverse steps in the opposite order, so calling one after the other
 * converts between two spaces. Spaces based on a D50 white take an extra adaptation step on the
 * way. hsl and hwb stay outside the hub and convert directly to and from gamma-encoded sRGB.
 * Results are not clamped, so a colour outside the target gamut keeps its out-of-range components.
 */
#include "css/color_convert.h"

#include <algorithm>
#include <cmath>

namespace vellumdex::css {
namespace {

using M3 = double[3][3];

// Treats v as a column vector and m as rows, so in nested calls the innermost matrix is applied
// first.
Vec3 mul(const M3& m, Vec3 v) {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

template <class F>
Vec3 each(Vec3 v, F f) {
  return {f(v.x), f(v.y), f(v.z)};
}

// The curve is applied to the magnitude and the sign put back, because out-of-gamut colours have
// negative components and pow of a negative base with a fractional exponent is NaN. 0.5 gives
// about 0.214 and -0.5 gives about -0.214.
double srgb_to_linear(double c) {
  const double a = std::fabs(c);
  if (a <= 0.04045) return c / 12.92;
  return std::copysign(std::pow((a + 0.055) / 1.055, 2.4), c);
}
double srgb_from_linear(double c) {
  const double a = std::fabs(c);
  // The cut is the decoding cut carried to the linear side: 0.04045 / 12.92 is about 0.0031308.
  // The two must change together.
  if (a <= 0.0031308) return c * 12.92;
  return std::copysign(1.055 * std::pow(a, 1 / 2.4) - 0.055, c);
}
// A plain power curve with exponent 563/256, about 2.2, and no linear segment near zero.
double a98_to_linear(double c) { return std::copysign(std::pow(std::fabs(c), 563.0 / 256.0), c); }
double a98_from_linear(double c) { return std::copysign(std::pow(std::fabs(c), 256.0 / 563.0), c); }
double prophoto_to_linear(double c) {
  const double a = std::fabs(c);
  // The two pieces meet here: 1/32 divided by 16 is 1/512, and (1/32)^1.8 is also 1/512, which is
  // the cut used for encoding.
  if (a <= 16.0 / 512.0) return c / 16.0;
  return std::copysign(std::pow(a, 1.8), c);
}
double prophoto_from_linear(double c) {
  const double a = std::fabs(c);
  if (a >= 1.0 / 512.0) return std::copysign(std::pow(a, 1 / 1.8), c);
  return 16.0 * c;
}
constexpr double kRec2020Alpha = 1.09929682680944;
constexpr double kRec2020Beta = 0.018053968510807;
double rec2020_to_linear(double c) {
  const double a = std::fabs(c);
  // kRec2020Beta is a linear-light value, so it is scaled by the segment's slope of 4.5 to compare
  // with an encoded one, giving about 0.0812.
  if (a < kRec2020Beta * 4.5) return c / 4.5;
  return std::copysign(std::pow((a + kRec2020Alpha - 1) / kRec2020Alpha, 1 / 0.45), c);
}
double rec2020_from_linear(double c) {
  const double a = std::fabs(c);
  if (a > kRec2020Beta) return std::copysign(kRec2020Alpha * std::pow(a, 0.45) - (kRec2020Alpha - 1), c);
  return 4.5 * c;
}

// The matrices come in pairs that must stay inverses of each other, or a round trip drifts. The
// ".0" in the fractions forces floating-point division; integer division would truncate.
constexpr M3 kSrgbToXyz = {{506752.0 / 1228815, 87881.0 / 245763, 12673.0 / 70218},
                           {87098.0 / 409605, 175762.0 / 245763, 12673.0 / 175545},
                           {7918.0 / 409605, 87881.0 / 737289, 1001167.0 / 1053270}};
constexpr M3 kXyzToSrgb = {{12831.0 / 3959, -329.0 / 214, -1974.0 / 3959},
                           {-851781.0 / 878810, 1648619.0 / 878810, 36519.0 / 878810},
                           {705.0 / 12673, -2585.0 / 12673, 705.0 / 667}};
constexpr M3 kP3ToXyz = {{608311.0 / 1250200, 189793.0 / 714400, 198249.0 / 1000160},
                         {35783.0 / 156275, 247089.0 / 357200, 198249.0 / 2500400},
                         {0.0, 32229.0 / 714400, 5220557.0 / 5000800}};
constexpr M3 kXyzToP3 = {{446124.0 / 178915, -333277.0 / 357830, -72051.0 / 178915},
                         {-14852.0 / 17905, 63121.0 / 35810, 423.0 / 17905},
                         {11844.0 / 330415, -50337.0 / 660830, 316169.0 / 330415}};
constexpr M3 kA98ToXyz = {{573536.0 / 994567, 263643.0 / 1420810, 187206.0 / 994567},
                          {591459.0 / 1989134, 6239551.0 / 9945670, 374412.0 / 4972835},
                          {53769.0 / 1989134, 351524.0 / 4972835, 4929758.0 / 4972835}};
constexpr M3 kXyzToA98 = {{1829569.0 / 896150, -506331.0 / 896150, -308931.0 / 896150},
                          {-851781.0 / 878810, 1648619.0 / 878810, 36519.0 / 878810},
                          {16779.0 / 1248040, -147721.0 / 1248040, 1266979.0 / 1248040}};
// Unlike the other RGB matrices, this pair works in D50 XYZ and has to be combined with the
// adaptation matrices below.
constexpr M3 kProphotoToXyzD50 = {{0.79776664490064230, 0.13518129740053308, 0.03134773412839220},
                                  {0.28807482881940130, 0.71183523424187300, 0.00008993693872564},
                                  {0.0, 0.0, 0.82510460251046020}};
constexpr M3 kXyzD50ToProphoto = {{1.34578688164715830, -0.25557208737979464, -0.05110186497554526},
                                  {-0.54463070512490190, 1.50824774284514680, 0.02052744743642139},
                                  {0.0, 0.0, 1.21196754563894520}};
constexpr M3 kRec2020ToXyz = {{63426534.0 / 99577255, 20160776.0 / 139408157, 47086771.0 / 278816314},
                              {26158966.0 / 99577255, 472592308.0 / 697040785, 8267143.0 / 139408157},
                              {0.0, 19567812.0 / 697040785, 295819943.0 / 278816314}};
constexpr M3 kXyzToRec2020 = {{30757411.0 / 17917100, -6372589.0 / 17917100, -4539589.0 / 17917100},
                              {-19765991.0 / 29648200, 47925759.0 / 29648200, 467509.0 / 29648200},
                              {792561.0 / 44930125, -1921689.0 / 44930125, 42328811.0 / 44930125}};
// Bradford chromatic adaptation between the D65 and D50 white points.
constexpr M3 kD65ToD50 = {{1.0479297925449969, 0.022946870601609652, -0.05019226628920524},
                          {0.02962780877005599, 0.9904344267538799, -0.017073799063418826},
                          {-0.009243040646204504, 0.015055191490298152, 0.7518742814281371}};
constexpr M3 kD50ToD65 = {{0.955473421488075, -0.02309845494876471, 0.06325924320057072},
                          {-0.0283697093338637, 1.0099953980813041, 0.021041441191917323},
                          {0.012314014864481998, -0.020507649298898964, 1.330365926242124}};
// Takes D65 XYZ, so the Oklab path needs no white point adaptation.
constexpr M3 kXyzToLms = {{0.8190224379967030, 0.3619062600528904, -0.1288737815209879},
                          {0.0329836539323885, 0.9292868615863434, 0.0361446663506424},
                          {0.0481771893596242, 0.2642395317527308, 0.6335478284694309}};
constexpr M3 kLmsToOklab = {{0.2104542683093140, 0.7936177747023054, -0.0040720430116193},
                            {1.9779985324311684, -2.4285922420485799, 0.4505937096174110},
                            {0.0259040424655478, 0.7827717124575296, -0.8086757549230774}};
constexpr M3 kOklabToLms = {{1.0, 0.3963377773761749, 0.2158037573099136},
                            {1.0, -0.1055613458156586, -0.0638541728258133},
                            {1.0, -0.0894841775298119, -1.2914855480194092}};
constexpr M3 kLmsToXyz = {{1.2268798758459243, -0.5578149944602171, 0.2813910456659647},
                          {-0.0405757452148008, 1.1122868032803170, -0.0717110580655164},
                          {-0.0763729366746601, -0.4214933324022432, 1.5869240198367816}};

// XYZ of the white from its chromaticity x = 0.3457, y = 0.3585, scaled to Y = 1: x / y, 1, (1 - x
// - y) / y, or about 0.964, 1, 0.825.
constexpr double kD50White[3] = {0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};
constexpr double kLabKappa = 24389.0 / 27.0;
constexpr double kLabEpsilon = 216.0 / 24389.0;

// Recovers the three nonlinear values from L, a and b, undoes the cube root or its linear piece,
// and scales by the white. L = 100 with a = b = 0 makes all three 1 and returns the white itself.
Vec3 lab_to_xyz_d50(Vec3 lab) {
  const double f1 = (lab.x + 16) / 116;
  const double f0 = lab.y / 500 + f1;
  const double f2 = f1 - lab.z / 200;
  const double x = std::pow(f0, 3) > kLabEpsilon ? std::pow(f0, 3) : (116 * f0 - 16) / kLabKappa;
  // The cut is tested on L directly: kappa * epsilon is 216 / 27 = 8, the lightness where the cube
  // and the linear piece meet.
  const double y = lab.x > kLabKappa * kLabEpsilon ? std::pow((lab.x + 16) / 116, 3) : lab.x / kLabKappa;
  const double z = std::pow(f2, 3) > kLabEpsilon ? std::pow(f2, 3) : (116 * f2 - 16) / kLabKappa;
  return {x * kD50White[0], y * kD50White[1], z * kD50White[2]};
}

Vec3 xyz_d50_to_lab(Vec3 xyz) {
  // Epsilon is (6/29)^3, and at that point both branches give 6/29, so the curve has no jump.
  const auto f = [](double v) { return v > kLabEpsilon ? std::cbrt(v) : (kLabKappa * v + 16) / 116; };
  const double f0 = f(xyz.x / kD50White[0]);
  const double f1 = f(xyz.y / kD50White[1]);
  const double f2 = f(xyz.z / kD50White[2]);
  return {116 * f1 - 16, 500 * (f0 - f1), 200 * (f1 - f2)};
}

constexpr double kPi = 3.14159265358979323846;

Vec3 polar_to_rect(Vec3 lch) {
  const double h = lch.z * kPi / 180;
  return {lch.x, lch.y * std::cos(h), lch.y * std::sin(h)};
}
Vec3 rect_to_polar(Vec3 lab) {
  double h = std::atan2(lab.z, lab.y) * 180 / kPi;
  // atan2 yields -180..180, and hues are kept non-negative: a = 0, b = -10 gives -90, then 270.
  // With a = b = 0 both hue and chroma are 0.
  if (h < 0) h += 360;
  return {lab.x, std::sqrt(lab.y * lab.y + lab.z * lab.z), h};
}

Vec3 oklab_to_xyz(Vec3 lab) {
  const Vec3 lms = each(mul(kOklabToLms, lab), [](double v) { return v * v * v; });
  return mul(kLmsToXyz, lms);
}
Vec3 xyz_to_oklab(Vec3 xyz) {
  // cbrt accepts negative values, which out-of-gamut colours can produce here; pow with 1/3 would
  // return NaN.
  const Vec3 lms = each(mul(kXyzToLms, xyz), [](double v) { return std::cbrt(v); });
  return mul(kLmsToOklab, lms);
}

}  // namespace

// RGB components are expected as fractions where 1 is full intensity, not as bytes, and hues in
// degrees.
Vec3 to_xyz_d65(ColorSpace space, Vec3 c) {
  switch (space) {
    case ColorSpace::Srgb: return mul(kSrgbToXyz, each(c, srgb_to_linear));
    case ColorSpace::SrgbLinear: return mul(kSrgbToXyz, c);
    // Display P3 shares the sRGB transfer curve and differs only in its matrix.
    case ColorSpace::DisplayP3: return mul(kP3ToXyz, each(c, srgb_to_linear));
    case ColorSpace::A98Rgb: return mul(kA98ToXyz, each(c, a98_to_linear));
    // Order matters: linearise, go to D50 XYZ, then adapt to D65.
    case ColorSpace::ProphotoRgb: return mul(kD50ToD65, mul(kProphotoToXyzD50, each(c, prophoto_to_linear)));
    case ColorSpace::Rec2020: return mul(kRec2020ToXyz, each(c, rec2020_to_linear));
    case ColorSpace::XyzD50: return mul(kD50ToD65, c);
    case ColorSpace::XyzD65: return c;
    case ColorSpace::Lab: return mul(kD50ToD65, lab_to_xyz_d50(c));
    case ColorSpace::Lch: return mul(kD50ToD65, lab_to_xyz_d50(polar_to_rect(c)));
    case ColorSpace::Oklab: return oklab_to_xyz(c);
    case ColorSpace::Oklch: return oklab_to_xyz(polar_to_rect(c));
  }
  // Reached only for a value that is no enumerator, since the switch handles every one; the input
  // then passes through unchanged.
  return c;
}

// The matrix comes before the transfer curve, because matrices are valid only on linear light.
Vec3 from_xyz_d65(ColorSpace space, Vec3 xyz) {
  switch (space) {
    case ColorSpace::Srgb: return each(mul(kXyzToSrgb, xyz), srgb_from_linear);
    case ColorSpace::SrgbLinear: return mul(kXyzToSrgb, xyz);
    case ColorSpace::DisplayP3: return each(mul(kXyzToP3, xyz), srgb_from_linear);
    case ColorSpace::A98Rgb: return each(mul(kXyzToA98, xyz), a98_from_linear);
    case ColorSpace::ProphotoRgb: return each(mul(kXyzD50ToProphoto, mul(kD65ToD50, xyz)), prophoto_from_linear);
    case ColorSpace::Rec2020: return each(mul(kXyzToRec2020, xyz), rec2020_from_linear);
    case ColorSpace::XyzD50: return mul(kD65ToD50, xyz);
    case ColorSpace::XyzD65: return xyz;
    case ColorSpace::Lab: return xyz_d50_to_lab(mul(kD65ToD50, xyz));
    case ColorSpace::Lch: return rect_to_polar(xyz_d50_to_lab(mul(kD65ToD50, xyz)));
    case ColorSpace::Oklab: return xyz_to_oklab(xyz);
    case ColorSpace::Oklch: return rect_to_polar(xyz_to_oklab(xyz));
  }
  return xyz;
}

Vec3 hsl_to_srgb(double h, double s, double l) {
  h = std::fmod(h, 360.0);
  // fmod keeps the sign of its first argument, so -30 stays -30 and becomes 330 here.
  if (h < 0) h += 360.0;
  // Computes one channel from its offset n on a hue circle of 12 steps of 30 degrees. For h = 120,
  // s = 1, l = 0.5, a is 0.5: red has k = 4 and gives 0, green has k = 0 and gives 1, blue has k =
  // 8 and gives 0.
  const auto f = [&](double n) {
    const double k = std::fmod(n + h / 30.0, 12.0);
    const double a = s * std::min(l, 1 - l);
    return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
  };
  return {f(0), f(8), f(4)};
}

Vec3 hwb_to_srgb(double h, double w, double b) {
  // Whiteness and blackness that fill the colour leave no room for hue, so only their ratio
  // counts: 0.6 and 0.6 give gray 0.5. This also keeps the scale factor below positive.
  if (w + b >= 1) {
    const double gray = w / (w + b);
    return {gray, gray, gray};
  }
  const Vec3 rgb = hsl_to_srgb(h, 1, 0.5);
  // Squeezes the pure hue into the range w to 1 - b: with w = 0.2 and b = 0.3, a channel of 0
  // becomes 0.2 and one of 1 becomes 0.7.
  return each(rgb, [&](double v) { return v * (1 - w - b) + w; });
}

Vec3 srgb_to_hsl(Vec3 rgb) {
  const double mx = std::max({rgb.x, rgb.y, rgb.z});
  const double mn = std::min({rgb.x, rgb.y, rgb.z});
  const double l = (mn + mx) / 2;
  const double d = mx - mn;
  double h = 0;
  double s = 0;
  // Greys skip this block, which would divide by zero, and report hue 0 and saturation 0.
  if (d != 0) {
    // With d nonzero, l can be 0 or 1 only when components lie outside 0..1; the test avoids
    // dividing by zero then.
    s = (l == 0 || l == 1) ? 0 : (mx - l) / std::min(l, 1 - l);
    // Adding 6 sextants keeps the hue non-negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, or 330
    // degrees. When two channels tie for the maximum, either branch gives the same hue; yellow (1,
    // 1, 0) is 60 both ways.
    if (mx == rgb.x) h = (rgb.y - rgb.z) / d + (rgb.y < rgb.z ? 6 : 0);
    else if (mx == rgb.y) h = (rgb.z - rgb.x) / d + 2;
    else h = (rgb.x - rgb.y) / d + 4;
    h *= 60;
  }
  return {h, s, l};
}

// The hue is the same as in hsl, so greys get hue 0 here too, with w + b equal to 1 up to
// rounding.
Vec3 srgb_to_hwb(Vec3 rgb) {
  const Vec3 hsl = srgb_to_hsl(rgb);
  const double w = std::min({rgb.x, rgb.y, rgb.z});
  const double b = 1 - std::max({rgb.x, rgb.y, rgb.z});
  return {hsl.x, w, b};
}

}  // namespace vellumdex::css
