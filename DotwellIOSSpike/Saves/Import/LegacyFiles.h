#pragma once
// Reading the previous generation's files: only directly inside the documents folder (or its one
// "murra" folder), never through a symbolic link, regular files only, bounded in size. Internal
// to the import. Any thread.
#include <Platform/Core/DateTime.h>

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell::legacy_files {

enum class EntryKind { Missing, RegularFile, Other };

/// What lies at `relative` (a file name, or one folder and a file name) under `documents`, seen
/// without following links: a link anywhere on the way is `Other`.
EntryKind entryKind(const std::filesystem::path& documents, std::string_view relative);

/// The whole file directly in `documents`, none when it does not exist. Throws (an error whose
/// text holds no content of the file) when it is a link, not a regular file, larger than
/// `maxBytes` or cannot be read.
std::optional<std::string> readDocument(const std::filesystem::path& documents, std::string_view fileName,
                                        std::size_t maxBytes);

/// A JSON integer that fits 64 bits (never a boolean or a real).
std::optional<std::int64_t> jsonInteger(const nlohmann::json& object, std::string_view key);
std::optional<std::string> jsonText(const nlohmann::json& object, std::string_view key);
std::optional<bool> jsonBool(const nlohmann::json& object, std::string_view key);
/// The member when `object` is an object that has it.
const nlohmann::json* jsonMember(const nlohmann::json& object, std::string_view key);

/// A day written "yyyy-MM-dd" (one or more year digits, one or two month and day digits), checked
/// against the calendar; none for anything else.
std::optional<platform::CalendarDay> parseDay(std::string_view text);

}  // namespace dotwell::legacy_files
