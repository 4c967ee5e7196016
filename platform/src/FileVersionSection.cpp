/*
 * Reads a four-part version number from the ".dwversion" section of a 64-bit little-endian ELF
 * file. It checks the ELF header, loads every section header and looks each name up in the
 * section-name table. For the first section with that exact name, it reads a payload of the magic
 * "DWV1" followed by four 16-bit little-endian numbers. Any unreadable or malformed part gives
 * nullopt.
 */
#include "platform/FileVersionSection.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace dw {

namespace {

constexpr char kSectionName[] = ".dwversion";
constexpr char kMagic[4] = {'D', 'W', 'V', '1'};
constexpr std::size_t kPayloadSize = sizeof kMagic + 4 * 2;
// More section headers than any of our programs has; a larger count means a damaged file.
constexpr std::uint16_t kMaxSections = 4096;

bool readAt(std::ifstream& in, std::uint64_t offset, void* out, std::size_t size,
            std::uint64_t fileSize) {
  // Written as size > fileSize - offset so that offset + size cannot overflow; offset is checked
  // first so the subtraction cannot wrap.
  if (offset > fileSize || size > fileSize - offset) {
    return false;
  }
  in.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(in.read(static_cast<char*>(out), static_cast<std::streamsize>(size)));
}

}  // namespace

std::optional<FileVersion> readFileVersionSection(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uint64_t fileSize = std::filesystem::file_size(file, ec);
  if (ec) {
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  Elf64_Ehdr header{};
  if (!readAt(in, 0, &header, sizeof header, fileSize) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shnum == 0 || header.e_shnum > kMaxSections || header.e_shstrndx >= header.e_shnum) {
    return std::nullopt;
  }
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!readAt(in, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr),
              fileSize)) {
    return std::nullopt;
  }
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  for (const auto& section : sections) {
    // The buffer includes the terminating NUL, so ".dwversionx" does not match; the read is
    // bounded by the end of the name table.
    char name[sizeof kSectionName] = {};
    if (section.sh_name >= names.sh_size ||
        !readAt(in, names.sh_offset + section.sh_name, name, sizeof name,
                std::min<std::uint64_t>(fileSize, names.sh_offset + names.sh_size)) ||
        std::memcmp(name, kSectionName, sizeof name) != 0) {
      continue;
    }
    unsigned char payload[kPayloadSize];
    // Once the named section is found, a bad payload ends the search instead of trying later
    // sections.
    if (section.sh_type == SHT_NOBITS || section.sh_size < kPayloadSize ||
        !readAt(in, section.sh_offset, payload, sizeof payload, fileSize) ||
        std::memcmp(payload, kMagic, sizeof kMagic) != 0) {
      return std::nullopt;
    }
    const auto part = [&](int i) {
      // Bytes 4 and 5 of 0x02 0x01 give part(0) = 0x0102 = 258.
      return static_cast<std::uint16_t>(payload[4 + 2 * i] | payload[5 + 2 * i] << 8);
    };
    return FileVersion{part(0), part(1), part(2), part(3)};
  }
  return std::nullopt;
}

}  // namespace dw
