#include "cp1252.h"

namespace {

// 0x80..0x9F; the unassigned bytes keep their own value.
const unsigned short kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void append_utf8(unsigned cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

unsigned cp1252_code_point(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

int cp1252_byte(unsigned code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point < 0x100)) return static_cast<int>(code_point);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == code_point) return 0x80 + i;
  }
  return -1;
}

std::string cp1252_to_utf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) append_utf8(cp1252_code_point(static_cast<unsigned char>(c)), &out);
  return out;
}

bool utf8_decode_one(const std::string& utf8, size_t at, unsigned* code_point, size_t* length) {
  const size_t n = utf8.size();
  if (at >= n) return false;
  const unsigned char b0 = static_cast<unsigned char>(utf8[at]);
  if (b0 < 0x80) {
    *code_point = b0;
    *length = 1;
    return true;
  }
  size_t len;
  unsigned cp, min;
  if (b0 >= 0xC2 && b0 < 0xE0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 < 0xF0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 < 0xF5) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (n - at < len) return false;
  for (size_t i = 1; i < len; ++i) {
    const unsigned char b = static_cast<unsigned char>(utf8[at + i]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
  *code_point = cp;
  *length = len;
  return true;
}

bool utf8_to_cp1252(const std::string& utf8, std::string* out, size_t* bad_offset) {
  out->clear();
  out->reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    unsigned cp;
    size_t len;
    int byte = -1;
    if (utf8_decode_one(utf8, at, &cp, &len)) byte = cp1252_byte(cp);
    if (byte < 0) {
      if (bad_offset) *bad_offset = at;
      return false;
    }
    out->push_back(static_cast<char>(byte));
    at += len;
  }
  return true;
}
