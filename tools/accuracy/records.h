// The largest errors that the exhaustive sweeps and long runs found, read
// from their records (docs/sweeps/*.md).
//
// A table of a record is read where a comment line right above it says how:
//
//   <!-- maxima source=exhaustive type=f32 name=function max="max ulp" at=at -->
//   | function | max ulp | at | bound |
//   |---|---|---|---|
//   | sinhf | 2.0237 | 0x3ec465e2 | 4 |
//
//   source=exhaustive|long  every input of the exports, or a long run
//   type=f32|f64            the element type, unless the name cell says it ("asin f64")
//   name=COLUMN             the column that names the function: a stem, a
//                           combination (sinhf, sqrt_native) or an export (sinf16,
//                           __ocl_nepa_w5_tanf16), several in one cell if need be
//                           ("lgamma, lgammar"); words that name nothing ("sines")
//                           are passed over; a row of `_rm` exports is a record
//                           of that class, rows of `_native` and `_half` ones
//                           are left out
//   function=STEM           instead of name: every row is of this function
//   only="COLUMN=TEXT"      only the rows whose cell in COLUMN is TEXT
//   max=COLUMN              the largest error in ulps: the number that opens the cell
//   at=COLUMN | at=(max)    where it was found: that column, or the parenthesis
//                           after the number in the max cell
//
// A COLUMN is a header as written or a column number from 1.  A row whose max
// cell is "-" records nothing.  Anything else that cannot be read is an error.
#pragma once

#include <string>
#include <vector>

#include "tools/abi/call.h"

namespace nepa::acc {

struct Record {
    std::string stem;
    Elem type = Elem::none;
    Cls cls = Cls::full;   // full precision, or _rm
    std::string source;    // "exhaustive sweep" or "long run"
    std::string figure;    // the largest error as written
    double max = 0;        // and its value
    std::string at;        // the input, as written (may be empty)
    std::string where;     // file:line of the row
};

struct Records {
    std::vector<Record> rows;
    std::vector<std::string> errors;  // "file:line: what"
};

// The records of one Markdown text; `file` names it in the messages.  The
// names are looked up among the exports xs.
Records parse_records(const std::string& text, const std::string& file, const std::vector<abi::Export>& xs);

// The records of every *.md file of a folder, in name order.
Records read_records(const std::string& dir, const std::vector<abi::Export>& xs);

// The cells of a Markdown table row ("| a | b |"), trimmed, `\|` read as
// "|"; empty when the line is not a table row.
std::vector<std::string> table_cells(const std::string& line);

} // namespace nepa::acc
