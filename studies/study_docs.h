#pragma once

#include <optional>
#include <string>
#include <string_view>

// The table of studies as the documents give it, made from its rows: the usage text's list, and a
// table of every study (its title, its study text with the defaults and ranges, its lines as
// columns and scan functions, where it is drawn and what it reads) for the help page, README and
// the manual page.

// "sma:N, ema:N, bbands:N,K, ... obv, willr:N ... or roc:N".
std::string StudyUsageList();

enum class StudyDocFormat { kHtml, kMarkdown, kRoff };

// The table of studies in `format`, a line or more, ending with a line break.
std::string StudyDocTable(StudyDocFormat format);

// The table sits in a document between two marker lines (an HTML or roff comment) that name it:
// `text` with what lies between them replaced by StudyDocTable, or none when `text` lacks them.
std::optional<std::string> WithStudyDocTable(std::string_view text, StudyDocFormat format);
