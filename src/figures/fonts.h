// The figures' own fonts: DejaVu Sans alone, with fixed rendering settings, in place of the
// machine's font configuration.
//
// Cairo and Pango take their fonts from fontconfig, whose answer for "sans" depends on the machine
// and on its user: a machine with Noto Sans installed draws in Noto Sans, a user's
// ~/.config/fontconfig may choose another face, full hinting or coloured sub-pixel edges, and
// PLPLOT_FREETYPE_SANS_FAMILY renames the face PLplot asks for. The layout of the figures was
// measured for DejaVu Sans, and a figure is a file that a teacher compares: with the figures' own
// configuration the same answers give the same bytes on every machine that has DejaVu Sans,
// whatever else it has or its users set.
//
//   if (!figures::use_own_fonts()) ...  // no DejaVu Sans: the machine's configuration stays
//
// The settings are those the figures were drawn with under Debian's default configuration
// (grey antialiasing, slight hinting), so the files on such a machine keep their bytes.
#pragma once

namespace gustlife::figures {

// Makes the figures' own configuration fontconfig's current one, before anything is drawn: every
// face asked for is DejaVu Sans (Book), from where Debian's fonts-dejavu-core puts it or wherever
// the machine's font configuration lists it. False, with nothing changed, when the machine has no
// DejaVu Sans.
bool use_own_fonts();

}  // namespace gustlife::figures
