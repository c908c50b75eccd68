#include "check/field_reader.h"

#include <algorithm>

#include "check/shown_bytes.h"
#include "model/names_file.h"

namespace teamgen {

namespace {

// How much of a field a fault quotes.
constexpr std::size_t quoted_bytes = 40;

}  // namespace

file_start start_of(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return file_start::utf8_mark;
  if (is_utf16_text(bytes)) return file_start::utf16;
  // ASCII in UTF-16: a NUL in every other byte, the others not.
  const std::size_t even = std::min(bytes.size(), start_bytes) & ~std::size_t{1};
  if (even == 0) return file_start::plain;
  for (std::size_t high = 0; high < 2; ++high) {
    bool nuls = true;
    for (std::size_t i = 0; i < even && nuls; ++i) {
      nuls = (bytes[i] == '\0') == (i % 2 == high);
    }
    if (nuls) return file_start::utf16;
  }
  return file_start::plain;
}

start_read read_start(byte_source& file, char* block, std::size_t size) {
  std::size_t got = 0;
  for (std::size_t more = 1; got < start_bytes && more > 0; got += more) {
    more = file.read(block + got, size - got);
  }
  return {got, start_of(std::string_view(block, got))};
}

field_reader::field_reader(line_handler& lines, std::size_t first_line_limit,
                           const line_start* from)
    : lines_(lines), header_limit_(first_line_limit) {
  if (from != nullptr) {
    line_ = from->line;
    quoted_ = from->quoted;
    ends_seen_ = from->ends_seen;
    offset_ = from->offset;
    line_offset_ = from->offset;
  }
}

void field_reader::skip(std::size_t bytes) {
  offset_ += bytes;
  line_offset_ = offset_;
}

// The steps of take(), defined before it so that its loop keeps them inline.

// The field ends, in a file whose fields are in quotes; `last` is its last
// byte, if it has any.
void field_reader::field_done(char last) {
  if (field_ >= row_field::count) return;
  std::string& kept = kept_[field_];
  std::uint64_t& length = length_[field_];
  if (length >= 2 && kept.front() == '"' && last == '"') {
    kept.erase(0, 1);
    length -= 2;
    if (kept.size() > length) kept.resize(static_cast<std::size_t>(length));
  }
}

inline void field_reader::piece(const char* p, const char* q) {
  if (p == q) return;
  const auto n = static_cast<std::size_t>(q - p);
  line_has_bytes_ = true;
  before_last_ = n >= 2 ? q[-2] : last_;
  last_ = q[-1];
  if (field_ == row_field::name && !control_in_name_) [[unlikely]] {
    const char* control = std::find_if(p, q, [](char c) {
      const auto code = static_cast<unsigned char>(c);
      return (code < 0x20 && c != '\t') || code == 0x7F;
    });
    if (control != q) {
      control_in_name_ = true;
      name_control_ = *control;
    }
  }
  if (line_ == 1) [[unlikely]] {
    if (header_.size() < header_limit_) {
      header_.append(p, std::min(n, header_limit_ - header_.size()));
    }
    header_length_ += n;
  }
  if (field_ < row_field::count) {
    const std::size_t room = kept_bytes - kept_[field_].size();
    if (room > 0) kept_[field_].append(p, std::min(n, room));
    length_[field_] += n;
  }
}

inline void field_reader::end_field() {
  if (line_ == 1) [[unlikely]] {
    header_length_ += 1;
    if (header_.size() < header_limit_) header_.push_back(';');
  }
  if (quoted_) [[unlikely]]
    field_done(last_);
  ++field_;
  last_ = before_last_ = '\0';
}

void field_reader::take(const char* p, const char* end) {
  const char* const block = p;
  while (p < end) {
    // Most fields of a row are empty: a run of separators.
    if (*p == ';') {
      end_field();
      ++p;
      continue;
    }
    if (*p == '\n') {
      ++p;
      end_line(true);
      line_offset_ = offset_ + static_cast<std::uint64_t>(p - block);
      continue;
    }
    const char* q = p + 1;
    while (q < end && *q != ';' && *q != '\n') ++q;
    piece(p, q);
    p = q;
  }
  offset_ += static_cast<std::uint64_t>(end - block);
}

bool field_reader::finish() {
  if (line_has_bytes_ || field_ > 0) {
    end_line(false);
    return true;
  }
  return line_ > 1;
}

std::string field_reader::quoted_field(std::size_t f) const {
  std::string text(1, '"');
  text += shown_bytes(std::string_view(kept_[f]).substr(0, quoted_bytes));
  if (length_[f] > quoted_bytes) text += "...";
  return text += '"';
}

void field_reader::end_line(bool with_line_end) {
  // A CR, or two, just before the line feed belong to the line end.
  std::uint64_t end_bytes = 0;
  ending_ = line_end::none;
  if (with_line_end) {
    ending_ = line_end::lf;
    if (last_ == '\r') {
      const bool twice = before_last_ == '\r';
      ending_ = twice ? line_end::cr_cr_lf : line_end::cr_lf;
      end_bytes = twice ? 2 : 1;
    }
  }
  char last = last_;
  if (end_bytes > 0) {
    if (line_ == 1) [[unlikely]] {
      header_length_ -= end_bytes;
      // Smaller than the kept part only when all of it is kept.
      if (header_.size() > header_length_) header_.resize(static_cast<std::size_t>(header_length_));
    }
    if (field_ < row_field::count) {
      length_[field_] -= end_bytes;
      if (kept_[field_].size() > length_[field_]) {
        kept_[field_].resize(static_cast<std::size_t>(length_[field_]));
      }
    }
    if (end_bytes == 1) {
      last = before_last_;
    } else {
      // The byte before two CRs is not kept, but where the field is kept whole.
      const bool kept_whole = field_ < row_field::count && whole(field_);
      last = kept_whole && !kept_[field_].empty() ? kept_[field_].back() : '\0';
    }
  }
  if (quoted_ && line_ > 1) [[unlikely]]
    field_done(last);
  if (field_ < 2) control_in_name_ = false;
  lines_.line_ended(*this);
  ends_seen_ |= static_cast<std::uint8_t>(ending_);
  control_in_name_ = false;
  ++line_;
  field_ = 0;
  line_has_bytes_ = false;
  last_ = before_last_ = '\0';
  for (std::size_t f = 0; f < row_field::count; ++f) {
    kept_[f].clear();
    length_[f] = 0;
  }
}

}  // namespace teamgen
