#include "platform/bde/MemoFile.h"

#include "platform/bde/ByteOrder.h"
#include "platform/bde/EngineErrors.h"

#include <cstring>
#include <string>

namespace {

constexpr uint64_t kHeaderSize = 512;
constexpr char kDbt4BlockMark[] = {'\xFF', '\xFF', '\x08', '\x00'};

}  // namespace

MemoFile::MemoFile(const std::filesystem::path& path, Format format) : path_(path), file_(path), format_(format) {
  if (file_.Size() < kHeaderSize)
    ThrowEngineError(kErrCorruptMemo, path_,
                     "заголовок файлу приміток обрізано (" + std::to_string(file_.Size()) + " байт, а має бути 512)");
  const char* header = file_.Bytes().data();
  if (format_ == Format::Fpt) {
    blockSize_ = BigEndian16(header + 6);
  } else {
    // dBase IV keeps its block size in the header; dBase III leaves it 0 and uses 512.
    const uint16_t size = LittleEndian16(header + 20);
    blockSize_ = size == 0 ? 512 : size;
  }
  if (blockSize_ == 0) ThrowEngineError(kErrCorruptMemo, path_, "заголовок файлу приміток задає розмір блоку 0");
}

std::string_view MemoFile::Read(uint64_t block) const {
  const uint64_t offset = block * blockSize_;
  if (block == 0 || offset < kHeaderSize || offset >= file_.Size())
    ThrowEngineError(kErrCorruptMemo, path_,
                     "блок приміток " + std::to_string(block) + " лежить поза файлом приміток (" +
                         std::to_string(file_.Size()) + " байт, блоки по " + std::to_string(blockSize_) + ")");
  return format_ == Format::Fpt ? ReadFpt(offset, block) : ReadDbt(offset, block);
}

std::string_view MemoFile::ReadFpt(uint64_t offset, uint64_t block) const {
  const std::string_view bytes = file_.Bytes();
  if (bytes.size() - offset < 8)
    ThrowEngineError(kErrCorruptMemo, path_, "блок приміток " + std::to_string(block) + " обрізано");
  const uint64_t length = BigEndian32(bytes.data() + offset + 4);
  if (length > bytes.size() - offset - 8)
    ThrowEngineError(kErrCorruptMemo, path_,
                     "блок приміток " + std::to_string(block) + " заявляє " + std::to_string(length) +
                         " байт, більше, ніж має файл приміток");
  return bytes.substr(offset + 8, length);
}

std::string_view MemoFile::ReadDbt(uint64_t offset, uint64_t block) const {
  const std::string_view bytes = file_.Bytes();
  const std::string_view rest = bytes.substr(offset);
  if (rest.size() >= 8 && std::memcmp(rest.data(), kDbt4BlockMark, 4) == 0) {
    // dBase IV: the length counts the 8 bytes of the block header.
    const uint64_t length = LittleEndian32(rest.data() + 4);
    if (length < 8 || length > rest.size())
      ThrowEngineError(kErrCorruptMemo, path_,
                       "блок приміток " + std::to_string(block) + " заявляє " + std::to_string(length) +
                           " байт, яких файл приміток не має");
    return rest.substr(8, length - 8);
  }
  // dBase III: the text runs to the end mark 0x1A; the last memo of a file may
  // end with the file instead.
  const size_t end = rest.find('\x1A');
  return end == std::string_view::npos ? rest : rest.substr(0, end);
}
