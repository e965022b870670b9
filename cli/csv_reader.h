#pragma once
// Records of CSV from a stream, one at a time, in constant memory: fields separated by
// commas, a field in double quotes may hold commas, line breaks and doubled quotes; a record
// ends at a line feed outside quotes, with a carriage return before it dropped.

#include <cstdio>
#include <string>
#include <vector>

namespace kavrel::cli {

struct CsvRecord {
    enum class Problem {
        none,
        unclosed_quote,  // the input ended inside a quoted field
        stray_quote,     // a quote inside an unquoted field, or text after a closing quote
    };
    std::vector<std::string> fields;  // only the first count are this record's
    std::size_t count = 0;
    long line = 0;  // where the record starts, from 1
    Problem problem = Problem::none;
};

class CsvReader {
public:
    explicit CsvReader(std::FILE *in) : in_(in) {}
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // The next record, or false at the end of the input.
    bool next(CsvRecord &record);

private:
    static constexpr int end_of_input = -1;
    int get();
    int peek();
    void refill();

    std::FILE *in_;
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool at_end_ = false;
    long line_ = 1;
};

}  // namespace kavrel::cli
