#pragma once

// The workbench's own words, the same in both windows: captions with their access keys (&), the
// names screen readers give each control, the views' captions.

#include <array>
#include <string_view>

namespace kestrova::ui::workbench_texts {

inline constexpr std::string_view Title = "Shading Workbench";

inline constexpr std::string_view DarkCaption = "&Dark calibration";
inline constexpr std::string_view LightCaption = "&Light calibration";
inline constexpr std::string_view ModelCaption = "&Shading";
inline constexpr std::array<std::string_view, 2> ModelItems{"Linear", "OKLab"};
inline constexpr std::string_view HueShiftCaption = "&Hue shift";
inline constexpr std::string_view FadeCaption = "Fade";
inline constexpr std::string_view FadeButton = "&Fade colour…";
inline constexpr std::string_view NoFadeButton = "&No fade";
inline constexpr std::string_view TableBox = "&Table of palette indices";
inline constexpr std::string_view MatcherCaption = "&Matcher";
// In the order of the Matcher enumeration.
inline constexpr std::array<std::string_view, 4> MatcherItems{"rgb", "redmean", "oklab",
                                                              "ciede2000"};
// In the order of the Layout enumeration.
inline constexpr std::string_view LayoutCaption = "Table la&yout";
inline constexpr std::array<std::string_view, 4> LayoutItems{"kestrova (256 × 64)", "doom", "quake",
                                                             "build"};
// In the order of AllWorkbenchLists.
inline constexpr std::array<std::string_view, 6> ListCaptions{
    "&Excluded indices", "F&ullbright indices", "Ra&mps",
    "Pre&view colours",  "Shades (&build)",     "Translucency %"};
// In the order of the BlendMode and BlendSpace enumerations.
inline constexpr std::string_view BlendModeCaption = "Blend mode";
inline constexpr std::array<std::string_view, 2> BlendModeItems{"alpha", "add"};
inline constexpr std::string_view BlendSpaceCaption = "Blend space";
inline constexpr std::array<std::string_view, 2> BlendSpaceItems{"srgb", "linear"};
inline constexpr std::string_view PreviewColoursPlaceholder = "the palette's colours";
inline constexpr std::string_view FormatCaption = "Save &type";
// PNG, BMP, raw: the order of the save types offered.
inline constexpr std::array<std::string_view, 3> FormatItems{"PNG", "BMP", "raw (table only)"};

inline constexpr std::string_view SaveImageButton = "Save &Image…";
inline constexpr std::string_view SaveTableButton = "Save T&able…";
inline constexpr std::string_view SavePreviewButton = "Save &Preview…";
inline constexpr std::string_view SaveReportButton = "Save &Report…";
inline constexpr std::string_view CopyButton = "&Copy Command Line";
inline constexpr std::string_view OpenPaletteButton = "&Open Palette…";

inline constexpr std::string_view ImageCaption = "Image";
inline constexpr std::string_view TableCaption = "Table, through the palette";
inline constexpr std::string_view HeatMapCaption = "ΔE_ok heat map (black 0, white 0.1 and over)";
inline constexpr std::string_view HeatScaleHint = "ΔE_ok from 0 (bottom) to 0.1 and over (top)";
inline constexpr std::string_view PreviewCaption = "Land preview";

// The context menu's item that opens the workbench, without its shortcut.
inline constexpr std::string_view MenuItem = "Shading &Workbench…";

} // namespace kestrova::ui::workbench_texts
