#pragma once
// One JSON value's text appended exactly as `platform::json::write` writes it, for writers that
// stream a large document without building a JSON value first. Each throws JsonError as `write`
// does (a non-finite number, a text that is not UTF-8).
#include <Platform/Core/Json.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::json {

void appendString(std::string& out, std::string_view text, const WriteOptions& options = {});
void appendReal(std::string& out, double value);
void appendInteger(std::string& out, std::int64_t value);
/// A list of integers, and a list of rows of integers (a matrix of cells).
void appendIntegers(std::string& out, std::span<const std::int64_t> values);
void appendIntegerRows(std::string& out, const std::vector<std::vector<std::int64_t>>& rows);

}  // namespace platform::json
