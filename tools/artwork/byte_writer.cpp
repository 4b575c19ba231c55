/*
 * Writes the assembled bytes to disk, replacing an existing file.
 */
#include "tools/artwork/byte_writer.h"

#include <fstream>
#include <stdexcept>

namespace tornello::artwork {

void ByteWriter::SaveTo(const std::string& path) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes_.data()),
             static_cast<std::streamsize>(bytes_.size()));
  file.close();
  // Tested after closing, so a failed open, write or final flush throws.
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace tornello::artwork
