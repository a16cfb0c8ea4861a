#pragma once

// The saved query files: the five grids and the DISTINCT box in the pseudo-XML form
// of the program's other small files (saved/PseudoXml.h), root "<CONDITION>", one
// section per grid with rows in the order SELECT, FROM, JOIN, WHERE, ORDER.

#include "querybuilder/QueryModel.h"

#include <QString>

#include <optional>

namespace qb {

// The whole file, CR LF line ends. The JOIN and WHERE records are numbered 1, 2, 3
// ... in writing order (a join before its ON pairs, a row before its sub-rows) and
// point to their parent's number.
QString formatQueryFile(const Query &query);

struct LoadedQuery
{
    // The grids' rows; query.distinct is unset (see below).
    Query query;
    // The DISTINCT line's value, read only from a SELECT section: a file without
    // one leaves the box as it was.
    std::optional<bool> distinct;
};

// Reads a file by line position, as the writer lays it out. Rows whose parent
// number names no earlier row are dropped; the numbers read stay in the rows'
// nodeNo.
LoadedQuery parseQueryFile(const QString &text);

// Writes the file through a temporary file renamed over the old one, so a failure
// leaves the old file whole. A value that CP932 cannot hold fails it before
// anything is touched. The reason comes back in *error.
bool saveQueryFile(const QString &path, const Query &query, QString *error = nullptr);

} // namespace qb
