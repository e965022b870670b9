#include "csv_reader.h"

namespace kavrel::cli {

void CsvReader::refill()
{
    if (at_end_)
        return;
    len_ = std::fread(buffer_.data(), 1, buffer_.size(), in_);
    pos_ = 0;
    if (len_ == 0)
        at_end_ = true;
}

int CsvReader::peek()
{
    if (pos_ == len_)
        refill();
    return pos_ < len_ ? static_cast<unsigned char>(buffer_[pos_]) : end_of_input;
}

int CsvReader::get()
{
    const int c = peek();
    if (c != end_of_input)
        ++pos_;
    return c;
}

bool CsvReader::next(CsvRecord &record)
{
    int c = get();
    if (c == end_of_input)
        return false;
    record.count = 0;
    record.line = line_;
    record.problem = CsvRecord::Problem::none;
    auto start_field = [&record] {
        if (record.fields.size() == record.count)
            record.fields.emplace_back();
        record.fields[record.count++].clear();
    };
    enum class State { field_start, unquoted, quoted, quote_seen } state = State::field_start;
    start_field();
    for (;; c = get()) {
        if (c == '\r' && state != State::quoted && peek() == '\n')
            c = get();  // CRLF ends the record like LF
        std::string &field = record.fields[record.count - 1];
        if (state == State::quoted) {
            if (c == end_of_input) {
                record.problem = CsvRecord::Problem::unclosed_quote;
                return true;
            }
            if (c == '"')
                state = State::quote_seen;
            else {
                line_ += c == '\n';
                field += static_cast<char>(c);
            }
            continue;
        }
        if (c == end_of_input)
            return true;
        if (c == '\n') {
            ++line_;
            return true;
        }
        if (c == ',') {
            start_field();
            state = State::field_start;
            continue;
        }
        if (c == '"') {
            if (state == State::field_start) {
                state = State::quoted;
                continue;
            }
            if (state == State::quote_seen) {
                field += '"';
                state = State::quoted;
                continue;
            }
            record.problem = CsvRecord::Problem::stray_quote;
        } else if (state == State::quote_seen) {
            record.problem = CsvRecord::Problem::stray_quote;
        }
        field += static_cast<char>(c);
        state = State::unquoted;
    }
}

}  // namespace kavrel::cli
