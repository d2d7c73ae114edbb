#include "nc/NcProgramReader.h"

#include <fcntl.h>
#include <iconv.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "plugin_interface/TextCodec.h"

namespace {

// ---- numbers ---------------------------------------------------------------------

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The C library's reading of a decimal number in the "C" locale, for the
// rare numbers beyond double's range, where from_chars gives no value but
// strtod gives infinity or zero.
double DecimalBeyondRange(const char* first, const char* last) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string copy(first, last);
  return cLocale ? strtod_l(copy.c_str(), nullptr, cLocale) : 0.0;
}

// The decimal value of [first, last): white space skipped, one optional
// sign, digits with an optional fraction and exponent.  0 when there is no
// number.  Hexadecimal forms, "inf" and "nan" are no decimal numbers here.
double DecimalValue(const char* first, const char* last) {
  const char* p = first;
  while (p < last && IsCSpace(*p)) ++p;
  bool negative = false;
  if (p < last && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (p == last || !(IsDigit(*p) || *p == '.')) return 0.0;
  double value = 0.0;
  const auto [end, error] = std::from_chars(p, last, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range)
    value = DecimalBeyondRange(p, end);
  else if (error != std::errc())
    value = 0.0;  // a lone "." or ".e5"
  return negative ? -value : value;
}

// An axis word's value: as written when it holds a '.', else in units of
// the least input increment.
float AxisValue(const char* first, const char* last, float increment) {
  const double value = DecimalValue(first, last);
  if (std::memchr(first, '.', static_cast<size_t>(last - first))) return static_cast<float>(value);
  return static_cast<float>(value * static_cast<double>(increment));
}

// ---- one line ------------------------------------------------------------------

struct LineState {
  int& modalFlags;
  int& wordFlags;
  CZtNcPoint& position;
  CZtNcPoint& ijk;
  float& feedrate;
  float increment;
};

void SetModal(int& modalFlags, int bit, int group) { modalFlags = (modalFlags & ~group) | bit; }

void ApplyGCode(const char* token, size_t length, int& modalFlags) {
  if (length == 2) {
    if (token[1] >= '0' && token[1] <= '3') SetModal(modalFlags, 1 << (token[1] - '0'), NC_MODAL_MOTION_MASK);
    return;
  }
  if (length != 3) return;
  const char a = token[1], b = token[2];
  if (a == '0' && b >= '0' && b <= '3')
    SetModal(modalFlags, 1 << (b - '0'), NC_MODAL_MOTION_MASK);
  else if (a == '1' && b == '7')
    SetModal(modalFlags, NC_MODAL_G17, NC_MODAL_PLANE_MASK);
  else if (a == '1' && b == '8')
    SetModal(modalFlags, NC_MODAL_G18, NC_MODAL_PLANE_MASK);
  else if (a == '1' && b == '9')
    SetModal(modalFlags, NC_MODAL_G19, NC_MODAL_PLANE_MASK);
  else if (a == '9' && b == '0')
    SetModal(modalFlags, NC_MODAL_G90, NC_MODAL_DISTANCE_MASK);
  else if (a == '9' && b == '1')
    SetModal(modalFlags, NC_MODAL_G91, NC_MODAL_DISTANCE_MASK);
}

void ApplyAxis(float& coordinate, float value, int modalFlags) {
  if (modalFlags & NC_MODAL_G91)
    coordinate += value;
  else
    coordinate = value;
}

// Interprets one token by its first character; the rest is its argument.
void ApplyToken(const char* token, const char* last, LineState& s) {
  const char* argument = token + 1;
  switch (*token) {
    case 'F':
      s.feedrate = static_cast<float>(DecimalValue(argument, last));
      s.wordFlags |= NC_WORD_F;
      break;
    case 'G':
      ApplyGCode(token, static_cast<size_t>(last - token), s.modalFlags);
      break;
    case 'X':
      ApplyAxis(s.position.x, AxisValue(argument, last, s.increment), s.modalFlags);
      s.wordFlags |= NC_WORD_X;
      break;
    case 'Y':
      ApplyAxis(s.position.y, AxisValue(argument, last, s.increment), s.modalFlags);
      s.wordFlags |= NC_WORD_Y;
      break;
    case 'Z':
      ApplyAxis(s.position.z, AxisValue(argument, last, s.increment), s.modalFlags);
      s.wordFlags |= NC_WORD_Z;
      break;
    case 'I':
      s.ijk.x = AxisValue(argument, last, s.increment);
      s.wordFlags |= NC_WORD_I;
      break;
    case 'J':
      s.ijk.y = AxisValue(argument, last, s.increment);
      s.wordFlags |= NC_WORD_J;
      break;
    case 'K':
      s.ijk.z = AxisValue(argument, last, s.increment);
      s.wordFlags |= NC_WORD_K;
      break;
    default:
      break;  // N, M, S, T, R, ..., lower case, white space, '/', '%'
  }
}

bool StartsToken(char c) { return (c >= 'A' && c <= 'Z') || c == ' ' || c == '\t' || c == '\\'; }

// Tokens start at an upper-case letter, a space, a tab or a backslash (and
// at the first character, whatever it is); "(" or ";" ends the line.  Each
// token is applied as soon as it is complete, left to right.
void ParseNcText(std::string_view text, LineState& state) {
  const char* p = text.data();
  const char* const end = p + text.size();
  if (p == end || *p == '(' || *p == ';') return;
  const char* token = p;
  for (++p;; ++p) {
    if (p == end || *p == '(' || *p == ';') {
      ApplyToken(token, p, state);
      return;
    }
    if (StartsToken(*p)) {
      ApplyToken(token, p, state);
      token = p;
    }
  }
}

// ---- pieces --------------------------------------------------------------------

bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsCp932Trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// The pieces of a stream, read through a 1 MiB buffer.  A piece never holds
// a line feed; a CR directly before the line feed is dropped with it.
class CPieceReader {
public:
  // size is what the stream holds from here, when known (else 0): a small
  // file gets a buffer of its size.
  CPieceReader(std::FILE* file, bool cp932, size_t size)
      : m_file(file),
        m_cp932(cp932),
        m_bufferSize(size > 0 ? std::clamp(size + 1, kWindow, kLargestBuffer) : kLargestBuffer),
        m_buffer(new char[m_bufferSize]) {}

  // True when no piece is left (or the stream failed).
  bool AtEnd() {
    Fill();
    return m_failed || m_pos == m_end;
  }
  // The next piece's bytes without its line break; false at the end.
  bool Next(std::string_view& content);
  bool Failed() const { return m_failed; }

private:
  static constexpr size_t kLargestBuffer = size_t{1} << 20;
  // A piece and the byte after it: enough to find its line feed (or the CR
  // LF that ends it) and the character boundary where it is cut.
  static constexpr size_t kWindow = kNcMaxPieceBytes + 1;

  void Fill();
  size_t CharacterBoundary(const char* p, size_t cut, size_t available) const;

  std::FILE* m_file;
  bool m_cp932;
  size_t m_bufferSize;
  std::unique_ptr<char[]> m_buffer;
  size_t m_pos = 0, m_end = 0;
  bool m_eof = false, m_failed = false;
};

void CPieceReader::Fill() {
  if (m_eof || m_end - m_pos >= kWindow) return;
  const size_t rest = m_end - m_pos;
  std::memmove(m_buffer.get(), m_buffer.get() + m_pos, rest);
  m_pos = 0;
  m_end = rest;
  while (m_end < m_bufferSize) {
    const size_t got = std::fread(m_buffer.get() + m_end, 1, m_bufferSize - m_end, m_file);
    m_end += got;
    if (got == 0) {
      m_failed = std::ferror(m_file) != 0;
      m_eof = true;
      break;
    }
  }
}

// The last character boundary at or before cut, for a piece that goes on
// past cut.  In UTF-8 a character starts at a byte that is no continuation
// byte; in code page 932 the characters are counted from the piece's start,
// which is a boundary.
size_t CPieceReader::CharacterBoundary(const char* p, size_t cut, size_t available) const {
  if (!m_cp932) {
    size_t k = cut;
    for (int i = 0; i < 3 && (static_cast<unsigned char>(p[k]) & 0xC0) == 0x80; ++i) --k;
    return (static_cast<unsigned char>(p[k]) & 0xC0) == 0x80 ? cut : k;  // no character: cut anywhere
  }
  size_t i = 0;
  while (i < cut) {
    const bool pair = IsCp932Lead(static_cast<unsigned char>(p[i])) && i + 1 < available &&
                      IsCp932Trail(static_cast<unsigned char>(p[i + 1]));
    const size_t step = pair ? 2 : 1;
    if (i + step > cut) break;
    i += step;
  }
  return i;
}

bool CPieceReader::Next(std::string_view& content) {
  if (AtEnd()) return false;
  const char* p = m_buffer.get() + m_pos;
  const size_t available = m_end - m_pos;
  if (const void* found = std::memchr(p, '\n', std::min(available, kWindow))) {
    const size_t lf = static_cast<size_t>(static_cast<const char*>(found) - p);
    const bool cr = lf > 0 && p[lf - 1] == '\r';
    // The piece's length once CR LF has become LF.
    if ((cr ? lf : lf + 1) <= static_cast<size_t>(kNcMaxPieceBytes)) {
      content = std::string_view(p, cr ? lf - 1 : lf);
      m_pos += lf + 1;
      return true;
    }
  }
  size_t cut = std::min(available, static_cast<size_t>(kNcMaxPieceBytes));
  if (cut < available) cut = CharacterBoundary(p, cut, available);
  content = std::string_view(p, cut);
  m_pos += cut;
  return true;
}

// True when text is valid UTF-8; ASCII runs are passed eight bytes at a time.
bool IsUtf8Text(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return IsValidUtf8(text.substr(i));
  return true;
}

// ---- code page 932 ---------------------------------------------------------------

// Converts texts of code page 932 to UTF-8; each byte that does not convert
// becomes U+FFFD.
class CCp932Converter {
public:
  CCp932Converter() : m_cd(iconv_open("UTF-8", "CP932")) {}
  ~CCp932Converter() {
    if (m_cd != kNone) iconv_close(m_cd);
  }
  CCp932Converter(const CCp932Converter&) = delete;
  CCp932Converter& operator=(const CCp932Converter&) = delete;

  std::string_view Convert(std::string_view text);

private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  iconv_t m_cd;
  std::string m_out;
};

std::string_view CCp932Converter::Convert(std::string_view text) {
  // A byte of code page 932 becomes at most three bytes of UTF-8 (the
  // replacement character included).
  m_out.resize(3 * text.size() + 4);
  size_t written = 0;
  if (m_cd == kNone) {
    for (char c : text) {
      if (static_cast<unsigned char>(c) < 0x80) {
        m_out[written++] = c;
      } else {
        std::memcpy(&m_out[written], kReplacement, 3);
        written += 3;
      }
    }
    return std::string_view(m_out.data(), written);
  }
  iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* out = m_out.data() + written;
    size_t outLeft = m_out.size() - written;
    const size_t rc = iconv(m_cd, &in, &inLeft, &out, &outLeft);
    written = m_out.size() - outLeft;
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      m_out.resize(2 * m_out.size());
      continue;
    }
    // An invalid or cut-off character: replace one byte and go on.
    if (m_out.size() - written < 3) m_out.resize(2 * m_out.size());
    std::memcpy(&m_out[written], kReplacement, 3);
    written += 3;
    ++in;
    --inLeft;
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
  }
  return std::string_view(m_out.data(), written);
}

bool HasHighBytes(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// ---- the two passes -----------------------------------------------------------------

// Counts the pieces from the stream's position and tells whether the
// stream is valid UTF-8.  -1 when the stream fails.
int64_t CountPieces(std::FILE* file, long start, size_t size, bool& cp932) {
  cp932 = false;
  int64_t count = 0;
  {
    CPieceReader reader(file, false, size);
    std::string_view content;
    bool utf8 = true;
    while (reader.Next(content)) {
      ++count;
      if (utf8 && !IsUtf8Text(content)) utf8 = false;
    }
    if (reader.Failed()) return -1;
    if (utf8) return count;
  }
  // Not UTF-8: code page 932 cuts long lines at other places.
  cp932 = true;
  if (std::fseek(file, start, SEEK_SET) != 0) return -1;
  CPieceReader reader(file, true, size);
  std::string_view content;
  count = 0;
  while (reader.Next(content)) ++count;
  return reader.Failed() ? -1 : count;
}

// The arc of a G02 (direction 1) or G03 (direction 2) line from previous to
// position.
CZtNcCodeArc* AppendArc(CZtNcCodePtrArray& array, std::string_view text, int modalFlags, int wordFlags,
                        float feedrate, const CZtNcPoint& previous, const CZtNcPoint& position,
                        const CZtNcPoint& ijk, int direction) {
  const CZtNcPoint centre = previous + ijk;
  const double radius = std::sqrt(static_cast<double>(ijk.x) * ijk.x + static_cast<double>(ijk.y) * ijk.y +
                                  static_cast<double>(ijk.z) * ijk.z);
  const double start = PlaneAngle(centre, previous, modalFlags);
  const CZtNcPoint d = position - previous;
  bool fullCircle;
  switch (NcPlaneOf(modalFlags)) {
    case ENcPlane::kZX:
      fullCircle = d.z == 0.0f && d.x == 0.0f;
      break;
    case ENcPlane::kYZ:
      fullCircle = d.y == 0.0f && d.z == 0.0f;
      break;
    default:
      fullCircle = d.x == 0.0f && d.y == 0.0f;
      break;
  }
  const double sweep = fullCircle ? (direction == 1 ? 2.0 : -2.0) * std::numbers::pi
                                  : SweepAngle(direction, start, PlaneAngle(centre, position, modalFlags));
  return array.AppendArc(text, modalFlags, wordFlags, feedrate, position, centre, static_cast<float>(radius),
                         static_cast<float>(start), static_cast<float>(sweep));
}

// Fills arc polylines on a thread of its own while the reader goes on
// parsing: in a large program most of the time goes into the points, and
// above all into the memory they take, which the system clears page by
// page as it is first written.  The reader hands over arcs whose storage is
// set up; nothing reads their points until Finish() has returned.  Without
// a worker (a small program, one processor, no thread to be had) each arc
// is filled at once.
class CPolylineWorker {
public:
  explicit CPolylineWorker(bool threaded) {
    if (!threaded) return;
    try {
      m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
    }
  }
  ~CPolylineWorker() {
    // On a cancel or a failure the points are dropped with the array: stop
    // filling them, but wait, since the storage goes away after this.
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_abandoned = true;
    }
    Finish();
  }
  CPolylineWorker(const CPolylineWorker&) = delete;
  CPolylineWorker& operator=(const CPolylineWorker&) = delete;

  void Add(CZtNcCodeArc* arc) {
    if (!m_thread.joinable()) {
      arc->FillPolyline();
      return;
    }
    m_batch.push_back(arc);
    m_batchPoints += arc->points.size();
    if (m_batch.size() >= kBatchArcs || m_batchPoints >= kBatchPoints) Hand();
  }

  // Waits until every arc handed over is filled; the worker then ends.
  void Finish() {
    if (!m_thread.joinable()) return;
    Hand();
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_finishing = true;
    }
    m_wake.notify_one();
    m_thread.join();
  }

private:
  static constexpr size_t kBatchArcs = 4096;
  static constexpr size_t kBatchPoints = size_t{1} << 18;

  void Hand() {
    if (m_batch.empty()) return;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_queue.push_back(std::move(m_batch));
    }
    m_wake.notify_one();
    m_batch = {};
    m_batchPoints = 0;
  }

  void Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return !m_queue.empty() || m_finishing; });
      if (m_queue.empty()) return;
      std::vector<CZtNcCodeArc*> batch = std::move(m_queue.front());
      m_queue.pop_front();
      const bool abandoned = m_abandoned;
      lock.unlock();
      if (!abandoned)
        for (CZtNcCodeArc* arc : batch) arc->FillPolyline();
      lock.lock();
    }
  }

  std::thread m_thread;
  std::vector<CZtNcCodeArc*> m_batch;  // being gathered by the reader
  size_t m_batchPoints = 0;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::vector<CZtNcCodeArc*>> m_queue;  // handed over, not yet filled
  bool m_finishing = false;
  bool m_abandoned = false;
};

// Programs from this size on fill their polylines on a second thread.
constexpr size_t kThreadedSize = size_t{1} << 20;

// The second pass: one element per piece.
int BuildElements(std::FILE* file, size_t size, CZtNcCodePtrArray& array, ProgressCallback progress,
                  int lineCount, bool cp932) {
  array.Reserve(static_cast<size_t>(lineCount));
  const float rapid = array.rapidFeedrate;
  const float precision = array.arcPrecision;
  const float increment = array.leastInputIncrement;
  CZtNcPoint position = array.startPoint;
  CZtNcPoint previous = array.startPoint;
  int modalFlags = 0;
  float feedrate = 0.0f;
  CZtNcPoint ijk{0.0f, 0.0f, 0.0f};
  int wordFlags = 0;
  LineState state{modalFlags, wordFlags, position, ijk, feedrate, increment};

  std::unique_ptr<CCp932Converter> converter;
  if (cp932) converter = std::make_unique<CCp932Converter>();
  CPieceReader reader(file, cp932, size);
  CPolylineWorker worker(size >= kThreadedSize && std::thread::hardware_concurrency() > 1);
  std::string_view content;
  for (int lineIndex = 0;; ++lineIndex) {
    // A stream that grew since it was counted ends at the count.
    if (lineIndex == lineCount || reader.AtEnd()) {
      if (reader.Failed()) return -1;
      worker.Finish();
      return 1;
    }
    if (progress && progress(lineIndex, lineCount) == 0) return 0;
    if (!reader.Next(content)) {
      if (reader.Failed()) return -1;
      worker.Finish();
      return 1;
    }

    // The line: leading CRs skipped, cut at the next CR (or NUL, which
    // ends a C string).
    size_t first = 0;
    while (first < content.size() && content[first] == '\r') ++first;
    size_t last = first;
    while (last < content.size() && content[last] != '\r' && content[last] != '\0') ++last;
    std::string_view line = content.substr(first, last - first);
    if (line.empty()) {
      array.AppendCode(line, modalFlags, 0, 0.0f, position);
      continue;
    }
    if (converter && HasHighBytes(line)) line = converter->Convert(line);

    ijk = {0.0f, 0.0f, 0.0f};
    wordFlags = 0;
    ParseNcText(line, state);
    if (!(wordFlags & NC_WORD_MOVE_MASK)) {
      array.AppendCode(line, modalFlags, wordFlags, 0.0f, position);
      continue;
    }
    if (modalFlags & NC_MODAL_G00) {
      array.AppendLine(line, modalFlags, wordFlags, rapid, position);
    } else if (modalFlags & NC_MODAL_G01) {
      array.AppendLine(line, modalFlags, wordFlags, feedrate, position);
    } else if (modalFlags & (NC_MODAL_G02 | NC_MODAL_G03)) {
      const int direction = (modalFlags & NC_MODAL_G02) ? 1 : 2;
      CZtNcCodeArc* arc =
          AppendArc(array, line, modalFlags, wordFlags, feedrate, previous, position, ijk, direction);
      if (arc->PreparePolyline(precision) > 0) worker.Add(arc);
    } else {
      // A move before any motion code is a rapid one; SetRapidFeedrate
      // gives it the rapid feedrate later.
      modalFlags |= NC_MODAL_G00;
      array.AppendLine(line, modalFlags, wordFlags, 0.0f, position);
    }
    previous = position;
  }
}

}  // namespace

bool ParseNcLine(const char* text, int& modalFlags, int& wordFlags, CZtNcPoint& position, CZtNcPoint& ijk,
                 float& feedrate, float leastInputIncrement) {
  if (!text) return false;
  LineState state{modalFlags, wordFlags, position, ijk, feedrate, leastInputIncrement};
  ParseNcText(text, state);
  return true;
}

int ReadNcStream(std::FILE* file, CZtNcCodePtrArray& array, ProgressCallback progress) {
  array.Clear();
  if (!file) return -1;
  int result = -1;
  try {
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, start, SEEK_SET) != 0) return -1;
    const size_t size = end > start ? static_cast<size_t>(end - start) : 0;
    bool cp932 = false;
    const int64_t count = CountPieces(file, start, size, cp932);
    // An empty stream, a failed read, or more pieces than the progress
    // function can count.
    if (count <= 0 || count > INT_MAX) return -1;
    std::clearerr(file);
    if (std::fseek(file, start, SEEK_SET) != 0) return -1;
    result = BuildElements(file, size, array, progress, static_cast<int>(count), cp932);
  } catch (const std::bad_alloc&) {
    result = -1;
  } catch (const std::length_error&) {
    result = -1;
  }
  if (result != 1) array.Clear();
  return result;
}

int ReadNcProgram(const char* path, CZtNcCodePtrArray& array, ProgressCallback progress) {
  array.Clear();
  if (!path) return -1;
  // Opened without blocking so that a FIFO cannot stall the read; only a
  // regular file is read.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    close(fd);
    return -1;
  }
  int result = ReadNcStream(file, array, progress);
  std::fclose(file);
  if (result == 1 && array.codes.empty()) result = -1;
  if (result != 1) array.Clear();
  return result;
}
