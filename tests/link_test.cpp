// The link of the built program: a classic run loads no shared library beyond what the build's
// static link leaves to the C library (GUSTLIFE_STATIC_LINK: "full", "runtime" or "off").
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support.h"

namespace gustlife {

namespace {

// What an x86-64 ELF executable asks of the dynamic loader: its interpreter, if it names one,
// and the DT_NEEDED libraries of its dynamic section.
struct DynamicNeeds {
  bool valid = false;
  bool interpreter = false;
  std::vector<std::string> libraries;
};

template <typename T>
bool read_at(const std::string& file, std::size_t offset, T* out) {
  if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
  std::memcpy(out, file.data() + offset, sizeof(T));
  return true;
}

DynamicNeeds dynamic_needs(const std::string& file) {
  DynamicNeeds needs;
  Elf64_Ehdr eh;
  if (!read_at(file, 0, &eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_phentsize != sizeof(Elf64_Phdr))
    return needs;
  std::vector<Elf64_Phdr> segments(eh.e_phnum);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (!read_at(file, eh.e_phoff + i * sizeof(Elf64_Phdr), &segments[i])) return needs;
  }
  // The dynamic section names its string table by address; the loaded segments map it to a file
  // offset.
  auto file_offset = [&](Elf64_Addr address, std::size_t* offset) {
    for (const Elf64_Phdr& p : segments) {
      if (p.p_type == PT_LOAD && address >= p.p_vaddr && address - p.p_vaddr < p.p_filesz) {
        *offset = p.p_offset + (address - p.p_vaddr);
        return true;
      }
    }
    return false;
  };
  std::vector<Elf64_Xword> names;
  Elf64_Addr strtab = 0;
  for (const Elf64_Phdr& p : segments) {
    if (p.p_type == PT_INTERP) needs.interpreter = true;
    if (p.p_type != PT_DYNAMIC) continue;
    for (std::size_t at = p.p_offset; at + sizeof(Elf64_Dyn) <= p.p_offset + p.p_filesz;
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn d;
      if (!read_at(file, at, &d)) return needs;
      if (d.d_tag == DT_NULL) break;
      if (d.d_tag == DT_NEEDED) names.push_back(d.d_un.d_val);
      if (d.d_tag == DT_STRTAB) strtab = d.d_un.d_ptr;
    }
  }
  std::size_t table = 0;
  if (!names.empty() && !file_offset(strtab, &table)) return needs;
  for (Elf64_Xword name : names) {
    if (table + name >= file.size()) return needs;
    needs.libraries.emplace_back(file.c_str() + table + name);
  }
  needs.valid = true;
  return needs;
}

TEST(ProgramLink, LoadsNoSharedLibraryOfItsOwn) {
  const std::string link = GUSTLIFE_STATIC_LINK;
  if (link == "off") GTEST_SKIP() << "built without the static link";
  const DynamicNeeds needs = dynamic_needs(testing_support::read_file(GUSTLIFE_EXE));
  ASSERT_TRUE(needs.valid) << GUSTLIFE_EXE << " is not a readable x86-64 ELF executable";
  if (link == "full") {
    EXPECT_FALSE(needs.interpreter);
    EXPECT_TRUE(needs.libraries.empty());
  } else {
    ASSERT_EQ(link, "runtime");
    const std::set<std::string> libc = {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2"};
    for (const std::string& library : needs.libraries)
      EXPECT_TRUE(libc.count(library)) << library << " is loaded by every run";
  }
}

// The reader itself, on a program that does load shared libraries: the test program, linked
// dynamically against GoogleTest's runtime, the C++ runtime and the C library.
TEST(ProgramLink, ReaderFindsTheLibrariesOfADynamicProgram) {
  const DynamicNeeds needs = dynamic_needs(testing_support::read_file("/proc/self/exe"));
  ASSERT_TRUE(needs.valid);
  EXPECT_TRUE(needs.interpreter);
  const std::set<std::string> names(needs.libraries.begin(), needs.libraries.end());
  EXPECT_TRUE(names.count("libstdc++.so.6"));
  EXPECT_TRUE(names.count("libc.so.6"));
}

}  // namespace

}  // namespace gustlife
