#pragma once
// One JSON value's text appended exactly as `platform::json::write` writes it, for writers that
// stream a large document without building a JSON value first. Each throws JsonError as `write`
// does (a non-finite number, a text that is not UTF-8).
#include <Platform/Core/Json.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::json {

void appendString(std::string& out, std::string_view text, const WriteOptions& options = {});
void appendReal(std::string& out, double value);

}  // namespace platform::json
