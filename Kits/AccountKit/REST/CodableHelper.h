#pragma once
// The JSON coding of one client configuration: the wire's date format and the writer and reader
// of request and response bodies. Models carry their own to_json/from_json; these objects add
// what is common to all of them.
#include <Platform/Core/DateTime.h>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::account {

/// Writes dates as text and reads them back. Implementations are immutable; any thread.
class DateFormatter {
 public:
  virtual ~DateFormatter() = default;
  virtual std::string string(platform::Date date) const = 0;
  /// Nothing when `text` is not a date of this format.
  virtual std::optional<platform::Date> date(std::string_view text) const = 0;
};

/// Dates on the wire: written as "yyyy-MM-dd'T'HH:mm:ss.SSS" at offset zero with the suffix Z;
/// read from that form, from the form without a fraction of a second (Z or a "+hh:mm" offset),
/// or from a bare "yyyy-MM-dd" (midnight at offset zero). Pure value.
class OpenISO8601DateFormatter final : public DateFormatter {
 public:
  std::string string(platform::Date date) const override;
  std::optional<platform::Date> date(std::string_view text) const override;
};

/// Writes body text. A date is written as a JSON string by the formatter the encoder was made
/// with. Immutable; any thread.
class JSONEncoder {
 public:
  struct Options {
    /// One member per line, indented.
    bool prettyPrinted = false;
  };
  /// Without a formatter, dates are written by a new OpenISO8601DateFormatter.
  explicit JSONEncoder(std::shared_ptr<const DateFormatter> dateFormatter = nullptr);
  JSONEncoder(std::shared_ptr<const DateFormatter> dateFormatter, Options options);
  virtual ~JSONEncoder() = default;

  /// The text of `value`, "/" escaped as the phone's encoder writes it. Throws
  /// platform::json::JsonError for a value JSON cannot carry (invalid UTF-8, say).
  virtual std::string encode(const nlohmann::json& value) const;
  /// `date` as this encoder writes it into a JSON string.
  std::string encodeDate(platform::Date date) const { return dateFormatter_->string(date); }
  const std::shared_ptr<const DateFormatter>& dateFormatter() const { return dateFormatter_; }

 private:
  std::shared_ptr<const DateFormatter> dateFormatter_;
  Options options_;
};

/// Reads body text. A date is read from a JSON string by the formatter the decoder was made with.
/// Immutable; any thread.
class JSONDecoder {
 public:
  /// Without a formatter, dates are read by a new OpenISO8601DateFormatter.
  explicit JSONDecoder(std::shared_ptr<const DateFormatter> dateFormatter = nullptr);
  virtual ~JSONDecoder() = default;

  /// Parses a body. Throws platform::json::JsonError whose message never quotes the body.
  virtual nlohmann::json decode(std::string_view bytes) const;
  /// The date `text` holds; throws platform::json::JsonError (corrupt data) when the formatter
  /// reads no date from it.
  platform::Date decodeDate(std::string_view text) const;
  const std::shared_ptr<const DateFormatter>& dateFormatter() const { return dateFormatter_; }

 private:
  std::shared_ptr<const DateFormatter> dateFormatter_;
};

/// The JSON coding of one client configuration. Each of its three parts is the one set last, or
/// its default: a new OpenISO8601DateFormatter made with the helper; a decoder, and a
/// pretty-printing encoder, each made at its first use with the date formatter the helper has
/// then (so a formatter set after the first encode or decode leaves the default coders as they
/// are). The setters are meant for set-up, before requests run; every member is safe from any
/// thread, and a default coder is made once even when first uses race.
class CodableHelper {
 public:
  CodableHelper();
  explicit CodableHelper(std::shared_ptr<const DateFormatter> defaultDateFormatter);
  ~CodableHelper();
  CodableHelper(const CodableHelper&) = delete;
  CodableHelper& operator=(const CodableHelper&) = delete;

  std::shared_ptr<const DateFormatter> dateFormatter() const;
  void setDateFormatter(std::shared_ptr<const DateFormatter> formatter);
  std::shared_ptr<const JSONDecoder> jsonDecoder() const;
  void setJsonDecoder(std::shared_ptr<const JSONDecoder> decoder);
  std::shared_ptr<const JSONEncoder> jsonEncoder() const;
  void setJsonEncoder(std::shared_ptr<const JSONEncoder> encoder);

  /// The body text of `value`, by jsonEncoder(). Throws what the encoder throws.
  std::string encode(const nlohmann::json& value) const;
  /// Parses a body, by jsonDecoder(). Throws what the decoder throws.
  nlohmann::json parse(std::string_view bytes) const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const DateFormatter> customDateFormatter_;
  const std::shared_ptr<const DateFormatter> defaultDateFormatter_;
  std::shared_ptr<const JSONDecoder> customJSONDecoder_;
  mutable std::shared_ptr<const JSONDecoder> defaultJSONDecoder_;
  std::shared_ptr<const JSONEncoder> customJSONEncoder_;
  mutable std::shared_ptr<const JSONEncoder> defaultJSONEncoder_;
};

}  // namespace orvik::account
