#include "dump_source.h"

#include <algorithm>

#include "cp1252.h"

namespace {

// How many bytes at the start are looked at for the zero bytes of UTF-16.
constexpr size_t kSniff = 256;

// "little" or "big" when the zero bytes of the start fall on one side of
// each pair, as ASCII text in UTF-16 has them; empty otherwise.
std::string utf16_order(const std::string& b) {
  if (b.size() >= 2) {
    const unsigned char b0 = static_cast<unsigned char>(b[0]), b1 = static_cast<unsigned char>(b[1]);
    if (b0 == 0xFF && b1 == 0xFE) return "little endian";
    if (b0 == 0xFE && b1 == 0xFF) return "big endian";
  }
  const size_t n = b.size() < kSniff ? b.size() & ~size_t(1) : kSniff;
  if (n < 2) return "";
  size_t even = 0, odd = 0;
  for (size_t i = 0; i < n; ++i) {
    if (b[i] == '\0') ++(i % 2 ? odd : even);
  }
  const size_t pairs = n / 2;
  if (odd * 2 >= pairs && even * 8 < pairs) return "little endian";
  if (even * 2 >= pairs && odd * 8 < pairs) return "big endian";
  return "";
}

// True when the bytes hold no valid multi-byte sequence but bytes that are
// not UTF-8: a text in a single-byte code page.
bool looks_single_byte(const std::string& b, size_t from) {
  size_t multi = 0, bad = 0;
  for (size_t i = from; i < b.size();) {
    unsigned cp;
    size_t len;
    if (utf8_decode_one(b, i, &cp, &len)) {
      if (len > 1) ++multi;
      i += len;
    } else {
      ++bad;
      ++i;
    }
  }
  return bad > 0 && multi == 0;
}

}  // namespace

SourcePos DumpSource::pos(size_t at) const {
  const auto next = std::upper_bound(line_starts.begin(), line_starts.end(), at);
  const size_t line = size_t(next - line_starts.begin());  // line_starts[0] is 0
  return SourcePos{int(line), int(at - line_starts[line - 1] + 1)};
}

uint32_t DumpSource::code_point(size_t at) const {
  const auto f = foreign.find(at);
  return f != foreign.end() ? f->second.code_point : cp1252_code_point(static_cast<unsigned char>(text[at]));
}

std::string load_source(const std::string& bytes, DumpSource* out) {
  *out = DumpSource();
  if (bytes.size() > kMaxDumpText) {
    return "file di oltre " + std::to_string(kMaxDumpText >> 20) + " MB: troppo grande per un dump di testo";
  }
  const std::string order = utf16_order(bytes);
  if (!order.empty()) {
    return "il file è in UTF-16 " + order + ", non in UTF-8: salvarlo di nuovo con la codifica UTF-8";
  }
  size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  if (looks_single_byte(bytes, i)) {
    return "il file è in Windows-1252, non in UTF-8: riaprirlo come Windows-1252 e salvarlo con la codifica UTF-8";
  }
  if (bytes.find('\r') != std::string::npos && bytes.find('\n') == std::string::npos) {
    return "il file ha fine riga CR, senza a capo (LF): salvarlo di nuovo con fine riga LF o CR LF";
  }
  out->line_starts.push_back(0);
  while (i < bytes.size()) {
    unsigned cp;
    size_t len;
    bool bad = false;
    if (!utf8_decode_one(bytes, i, &cp, &len)) {
      cp = static_cast<unsigned char>(bytes[i]);
      len = 1;
      bad = true;
    }
    if (cp == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      i += 1;  // the line feed that follows stands for both
      continue;
    }
    const int byte = bad ? -1 : cp1252_byte(cp);
    if (byte < 0) out->foreign.emplace(out->text.size(), Foreign{cp, bad});
    out->text.push_back(byte < 0 ? kForeign : static_cast<char>(byte));
    if (cp == '\n') out->line_starts.push_back(out->text.size());
    i += len;
  }
  return "";
}
