// The figures' own fonts: one face added to an empty fontconfig configuration, and the rules that
// send every request to it with fixed rendering settings.
#include "figures/fonts.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gustlife::figures {
namespace {

// Where fonts-dejavu-core installs the face; looked at before the machine's configuration is
// read, which a run then never needs.
constexpr const char* kDebianFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Every face asked for becomes DejaVu Sans; the rendering settings are fixed to those of
// Debian's defaults (10-hinting-slight, grey antialiasing, no sub-pixel order), assigned on the
// font so that nothing asked for can change them.
constexpr const char* kRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern">
    <edit name="family" mode="assign_replace"><string>DejaVu Sans</string></edit>
  </match>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="autohint" mode="assign"><bool>false</bool></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcddefault</const></edit>
    <edit name="embolden" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";

// The files of DejaVu Sans Book that the machine's configuration lists, in the order of their
// names (so that a machine with two copies always takes the same one).
std::vector<std::string> listed_files() {
  std::vector<std::string> files;
  FcConfig* machine = FcInitLoadConfigAndFonts();
  if (machine == nullptr) return files;
  FcPattern* face = FcPatternCreate();
  FcPatternAddString(face, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcPatternAddString(face, FC_STYLE, reinterpret_cast<const FcChar8*>("Book"));
  FcObjectSet* wanted = FcObjectSetBuild(FC_FILE, nullptr);
  if (FcFontSet* found = FcFontList(machine, face, wanted)) {
    for (int k = 0; k < found->nfont; ++k) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(found->fonts[k], FC_FILE, 0, &file) == FcResultMatch)
        files.emplace_back(reinterpret_cast<const char*>(file));
    }
    FcFontSetDestroy(found);
  }
  FcObjectSetDestroy(wanted);
  FcPatternDestroy(face);
  FcConfigDestroy(machine);
  std::sort(files.begin(), files.end());
  return files;
}

// The file of DejaVu Sans (Book); "" when the machine has none.
std::string dejavu_sans_file() {
  if (::access(kDebianFile, R_OK) == 0) return kDebianFile;
  const std::vector<std::string> files = listed_files();
  return files.empty() ? std::string() : files.front();
}

}  // namespace

bool use_own_fonts() {
  const std::string file = dejavu_sans_file();
  if (file.empty()) return false;
  FcConfig* own = FcConfigCreate();
  if (own == nullptr) return false;
  const bool made =
      FcConfigParseAndLoadFromMemory(own, reinterpret_cast<const FcChar8*>(kRules), FcTrue) &&
      FcConfigAppFontAddFile(own, reinterpret_cast<const FcChar8*>(file.c_str())) &&
      FcConfigSetCurrent(own);
  // Made current, it stays for the life of the process (fontconfig's versions differ in whether
  // FcConfigSetCurrent takes a reference of its own).
  if (!made) FcConfigDestroy(own);
  return made;
}

}  // namespace gustlife::figures
